// The real program as a process: a termination signal closes the window properly,
// so the lists are saved as on a normal close.

#include "core/settingsstore.h"
#include "core/lists/listformats.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace Brindlecue;

class TestProcess : public QObject {
    Q_OBJECT

private slots:
    void signalSavesTheLists_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalSavesTheLists() {
        QFETCH(int, signalNumber);
        QFile::remove(SettingsStore::defaultFilePath());
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("a b.mp3"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SettingsStore store;
        // The missing file is dropped at start-up: only a save after that removes it from the store.
        store.write(QLatin1String(SettingsKeys::Files),
                    ListFormats::joinFiles({existing, dir.filePath(QStringLiteral("missing.mp3"))}));
        store.write(QLatin1String(SettingsKeys::ListView3), QStringLiteral("/music/;"));

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(BRINDLECUE_EXECUTABLE), {});
        QVERIFY(program.waitForStarted());
        // Start-up stores the intro length as it fills the box: the window is up after that.
        QDeadlineTimer deadline(20000);
        while (store.read(QLatin1String(SettingsKeys::Text1), QString()).isEmpty() &&
               !deadline.hasExpired()) {
            QThread::msleep(20);
        }
        QVERIFY(!deadline.hasExpired());
        QThread::msleep(200);
        ::kill(static_cast<pid_t>(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(store.read(QLatin1String(SettingsKeys::Files), QString()),
                 ListFormats::joinFiles({existing}));
        QCOMPARE(store.read(QLatin1String(SettingsKeys::ListView3), QString()), QStringLiteral("/music/;"));
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
