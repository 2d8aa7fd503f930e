// The installed program: `cmake --install` into a temporary prefix puts the program, the
// .desktop file (valid, in the desktop's categories), the icon and the data folder where
// Linux desktops look, and the program finds its data folder from where it is installed.

#include "core/applicationfolder.h"
#include "core/installlayout.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace Brindlecue;

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void dataFolderIsFoundEitherWay() {
        QTemporaryDir prefix;
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        // With no share/brindlecue beside it, locate falls back to the bin folder itself.
        QCOMPARE(ApplicationFolder::locate(bin), bin);
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("share/brindlecue"))));
        // Once <prefix>/share/brindlecue exists, locate prefers it over the bin folder it was
        // given.
        QCOMPARE(ApplicationFolder::locate(bin), prefix.filePath(QStringLiteral("share/brindlecue")));
    }

    void installPutsEverythingWhereDesktopsLook() {
        // Each test makes its own prefix, and QTemporaryDir removes it with everything installed
        // when the test ends.
        QTemporaryDir prefix;
        QProcess install;
        // The install's errors are forwarded to the test's own error output, so a failing install
        // shows its reason in the log.
        install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        install.start(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                                      QStringLiteral("--prefix"), prefix.path()});
        // The install has 60 seconds, and waitForFinished gives false on timeout, failing here
        // before the exit code is read.
        QVERIFY(install.waitForFinished(60000));
        QCOMPARE(install.exitCode(), 0);

        QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("bin/brindlecue"))).isExecutable());
        // The installed program finds its data folder, with everything it looks for there.
        const QString data = ApplicationFolder::locate(prefix.filePath(QStringLiteral("bin")));
        QCOMPARE(data, prefix.filePath(QStringLiteral("share/brindlecue")));
        // QVERIFY2 prints the missing name, so a failure tells which of the four files is absent.
        for (const char* name : {"HAND-M.CUR", "drag.ico", "brindlecue.png", "x/o.cjs"}) {
            QVERIFY2(QFileInfo(data + QLatin1Char('/') + QLatin1String(name)).isFile(), name);
        }
        // The Samples folder must hold at least one mp3 file, not just exist.
        QVERIFY(!QDir(data + QStringLiteral("/Samples"))
                     .entryList({QStringLiteral("*.mp3")}, QDir::Files)
                     .isEmpty());
        QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("share/icons/hicolor/256x256/apps/brindlecue.png")))
                    .isFile());
        // InstallLayout::DesktopFileName also names the icon and the AppStream launchable below,
        // so these three checks stay consistent with one constant.
        const QString desktopFile = prefix.filePath(QStringLiteral("share/applications/%1.desktop")
                                                        .arg(QLatin1String(InstallLayout::DesktopFileName)));
        QVERIFY2(QFile::exists(desktopFile), qPrintable(desktopFile));
        // QProcess::execute returns a negative value when the validator cannot start, so a missing
        // desktop-file-validate fails this comparison too.
        QCOMPARE(QProcess::execute(QStringLiteral("desktop-file-validate"), {desktopFile}), 0);

        QFile file(desktopFile);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Splitting into lines makes each contains() below match one whole line exactly, so extra
        // keys or spaces on it fail the check.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("Categories=AudioVideo;Audio;Player;")));
        // Files and folders a file manager opens with it come as addresses.
        QVERIFY(lines.contains(QStringLiteral("Exec=brindlecue %U")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=audio/mpeg;inode/directory;")));
        QVERIFY(lines.contains(QStringLiteral("Icon=") + QLatin1String(InstallLayout::DesktopFileName)));

        // What software centres show: valid AppStream metainfo that names this desktop file.
        const QString metainfo =
            prefix.filePath(QStringLiteral("share/metainfo/org.brindlecue.Brindlecue.metainfo.xml"));
        QVERIFY2(QFile::exists(metainfo), qPrintable(metainfo));
        // run gives -1 when appstreamcli cannot start or does not finish, which fails this
        // comparison just like a rejected file.
        QCOMPARE(run(QStringLiteral("appstreamcli"),
                     {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo}),
                 0);
        QFile component(metainfo);
        QVERIFY(component.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString xml = QString::fromUtf8(component.readAll());
        QVERIFY(xml.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>")
                                 .arg(QLatin1String(InstallLayout::DesktopFileName))));
        QVERIFY2(!xml.contains(QLatin1Char('@')), "a placeholder was left unfilled");

        // The manual page reads without a warning of the formatter.
        const QString manual = prefix.filePath(QStringLiteral("share/man/man1/brindlecue.1.gz"));
        QVERIFY2(QFile::exists(manual), qPrintable(manual));
        QProcess man;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // MANWIDTH fixes the page width at 80 columns, so the formatted page and its warnings
        // don't depend on the terminal the test runs in.
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        man.setProcessEnvironment(environment);
        // -l makes man read the given compressed file instead of searching its paths, and
        // --warnings makes the formatter report problems on standard error.
        man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), manual});
        QVERIFY2(man.waitForFinished(30000), "man is not installed (scripts/install-deps installs it)");
        const QString warnings = QString::fromUtf8(man.readAllStandardError());
        const QString page = QString::fromUtf8(man.readAllStandardOutput());
        // Any output on standard error counts as a failure even when man exits with 0, and that
        // output becomes the failure message.
        QVERIFY2(man.exitCode() == 0 && warnings.isEmpty(), qPrintable(warnings));
        for (const char* section :
             {"SYNOPSIS", "HOT KEYS", "FILES", "ENVIRONMENT", "BRINDLECUE_AUDIO_SINK"}) {
            QVERIFY2(page.contains(QLatin1String(section)), section);
        }
        QVERIFY2(!page.contains(QLatin1Char('@')), "a placeholder was left unfilled");
    }

private:
    // Runs a checking tool with both its output channels forwarded to the test log, and returns
    // its exit code, or -1 with a warning if it does not finish within 30 seconds.
    static int run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            qWarning("%s did not run (scripts/install-deps installs it)", qPrintable(program));
            return -1;
        }
        return process.exitCode();
    }
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
