// The folder scan, its name and attribute rules, on real folder trees.

#include "core/apperror.h"
#include "core/errorreport.h"
#include "core/lists/fileattributes.h"
#include "core/lists/folderscan.h"
#include "core/lists/workprogress.h"
#include "core/messenger.h"
#include "support/foldertree.h"
#include "support/recordingprompts.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::RecordingPrompts;

namespace {

struct Scan {
    RecordingPrompts prompts;
    Messenger messenger{prompts};
    ErrorReport report{messenger};
    QStringList folders;

    // Runs the scan; `duringScan` runs once, the first time the scan tells its progress (after
    // a folder's test, before its listing).
    void run(QStringList start, std::function<void()> duringScan = {}) {
        folders = std::move(start);
        WorkProgress progress(
            [&](qsizetype, qsizetype) {
                if (duringScan) {
                    std::exchange(duringScan, {})();
                }
            },
            0);
        FolderScan::GetSubDirectories2016(folders, true, report, progress);
    }
};

} // namespace

class TestFolderScan : public QObject {
    Q_OBJECT

    // Runs the test function `name` of this program as an ordinary user and fails with its
    // output when it fails there (or skips, where user namespaces are not allowed).
    static void runUnprivileged(const QString& name) {
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("unshare"),
                  {QStringLiteral("--user"), QStringLiteral("--map-user=1000"),
                   QStringLiteral("--map-group=1000"), QCoreApplication::applicationFilePath(), name});
        QVERIFY2(run.waitForFinished(60000), "the unprivileged run did not end");
        const QString output = QString::fromLocal8Bit(run.readAll());
        if (output.startsWith(QLatin1String("unshare:"))) {
            QSKIP(qPrintable(QStringLiteral("no user namespace to run it unprivileged in: ") +
                             output.trimmed()));
        }
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestFolderScan::") + name), qPrintable(output));
    }

private slots:
    void childrenFollowTheirParentsLevelByLevel() {
        FolderTree tree;
        QVERIFY(tree.make({"A/A1/A11/", "B/B1/", "C/", "note.txt"}));
        Scan scan;
        scan.run({tree.folder()});
        QCOMPARE(scan.folders,
                 QStringList({tree.folder(), tree.folder("A"), tree.folder("B"), tree.folder("C"),
                              tree.folder("A/A1"), tree.folder("B/B1"), tree.folder("A/A1/A11")}));
        QVERIFY(scan.prompts.boxes.isEmpty());
    }

    void foldersTheScanLeavesOut() {
        FolderTree tree;
        QVERIFY(tree.make({"A/", ".git/objects/", ".cache/deep/", "odd ; name | here/inner/"}));
        QVERIFY(tree.makeRawFolder("bad\xff name"));
        QVERIFY(tree.makeRawFolder("bad\xff name/inside"));
        QVERIFY(tree.make({"what?/", "tab\there/"}));
        Scan scan;
        scan.run({tree.folder()});
        // Dot-folders and names with unusable characters are neither listed nor descended into.
        QCOMPARE(scan.folders, QStringList({tree.folder(), tree.folder("A"), tree.folder("odd ; name | here"),
                                            tree.folder("odd ; name | here/inner")}));
    }

    void startingFoldersThatAreNotScanned() {
        FolderTree tree;
        QString longPath = QStringLiteral("L");
        while (tree.path(longPath).size() < FolderScan::PathLimit) {
            longPath += QStringLiteral("/") + QString(60, QLatin1Char('x'));
        }
        QVERIFY(tree.make({longPath + "/child/", "hidden/.h/inner/", "file.mp3"}));
        Scan scan;
        // Too long: kept, not scanned. A hidden folder given as a start: kept, not scanned.
        // A file and a missing path: kept, not scanned.
        const QStringList start = {tree.folder(longPath), tree.folder("hidden/.h"), tree.folder("file.mp3"),
                                   tree.folder("missing")};
        scan.run(start);
        QCOMPARE(scan.folders, start);
        QVERIFY(scan.prompts.boxes.isEmpty());
    }

    void aFolderThatVanishesDuringTheScanIsDroppedSilently() {
        FolderTree tree;
        QVERIFY(tree.make({"keep/sub/", "gone/sub/"}));
        Scan scan;
        // The folder is gone between its folder test and its listing (the scan tells its progress there).
        scan.run({tree.folder("gone"), tree.folder("keep")},
                 [&] { QDir(tree.path("gone")).removeRecursively(); });
        QCOMPARE(scan.folders, QStringList({tree.folder("keep"), tree.folder("keep/sub")}));
        QVERIFY(scan.prompts.boxes.isEmpty());
    }

    void aFolderThatCannotBeReadIsDroppedSilently() {
        if (::geteuid() == 0) {
            // Root reads every folder. So the case runs again, alone, in a user namespace where
            // this program is an ordinary user (uid 1000 there) who owns the test's files as root
            // owns them here but has none of root's power over them: a folder it locked is
            // locked for it. (Linux checks the permission bits against that user, and a user
            // namespace needs no mount, helper or file of its own.)
            runUnprivileged(QStringLiteral("aFolderThatCannotBeReadIsDroppedSilently"));
            return;
        }
        FolderTree tree;
        QVERIFY(tree.make({"locked/sub/", "open/"}));
        QVERIFY(QFile::setPermissions(tree.path("locked"), {}));
        Scan scan;
        scan.run({tree.folder("locked"), tree.folder("open")});
        QFile::setPermissions(tree.path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(scan.folders, QStringList({tree.folder("open")}));
        QVERIFY(scan.prompts.boxes.isEmpty());
    }

    void linksBackToAnAncestorAreNotFollowed() {
        FolderTree tree;
        QVERIFY(tree.make({"music/a/", "music/b/", "other/c/"}));
        QVERIFY(tree.link("music/a/up", ".."));
        QVERIFY(tree.link("music/a/self", "."));
        QVERIFY(tree.link("music/b/top", "/"));
        // A link to a folder elsewhere is an honest second way in: it is followed.
        QVERIFY(tree.link("music/b/elsewhere", "../../other"));
        Scan scan;
        scan.run({tree.folder("music")});
        QCOMPARE(scan.folders,
                 QStringList({tree.folder("music"), tree.folder("music/a"), tree.folder("music/b"),
                              tree.folder("music/b/elsewhere"), tree.folder("music/b/elsewhere/c")}));
    }

    void twoLinksPointingAtEachOtherEndQuickly() {
        FolderTree tree;
        QVERIFY(tree.make({"a/", "b/"}));
        QVERIFY(tree.link("a/to-b", "../b"));
        QVERIFY(tree.link("b/to-a", "../a"));
        Scan scan;
        scan.run({tree.folder()});
        QCOMPARE(scan.folders, QStringList({tree.folder(), tree.folder("a"), tree.folder("b"),
                                            tree.folder("a/to-b"), tree.folder("b/to-a")}));
    }

    void unusableCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unusable");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("plain") << QStringLiteral("Album 01") << false;
        QTest::newRow("accents and other scripts") << QStringLiteral("Café 日本 Ω") << false;
        QTest::newRow("question mark") << QStringLiteral("Why?") << true;
        QTest::newRow("tab") << QStringLiteral("a\tb") << true;
        QTest::newRow("newline") << QStringLiteral("a\nb") << true;
        QTest::newRow("delete, 127") << QStringLiteral("a\x7f") << true;
        QTest::newRow("C1 control, 133") << QString(QChar(0x85)) << true;
        QTest::newRow("159") << QString(QChar(0x9f)) << true;
        QTest::newRow("no-break space, 160") << QString(QChar(0xa0)) << false;
    }
    void unusableCharacters() {
        QFETCH(QString, name);
        QFETCH(bool, unusable);
        QCOMPARE(FolderScan::HasUnusableChars(name), unusable);
        QCOMPARE(FolderScan::HasUnusableChars(QByteArrayView(name.toUtf8())), unusable);
    }

    void namesNotValidInTheEncodingAreUnusable() {
        QVERIFY(FolderScan::HasUnusableChars(QByteArrayView("bad\xff")));
        QVERIFY(FolderScan::HasUnusableChars(QByteArrayView("\xc3")));
        QVERIFY(!FolderScan::HasUnusableChars(QByteArrayView("caf\xc3\xa9")));
    }

    void attributeWords() {
        FolderTree tree;
        QVERIFY(tree.make({"song.mp3", ".hidden.mp3", "folder/", ".dot/"}));
        QVERIFY(tree.link("linked", "folder"));
        QVERIFY(tree.link(".linked", "folder"));
        QCOMPARE(FileAttributes::attributeWord(tree.path("song.mp3")), 32);
        QCOMPARE(FileAttributes::attributeWord(tree.path(".hidden.mp3")), 34);
        QCOMPARE(FileAttributes::attributeWord(tree.folder("folder")), 16);
        QCOMPARE(FileAttributes::attributeWord(tree.folder(".dot")), 22);
        QCOMPARE(FileAttributes::attributeWord(tree.folder("linked")), 1040);
        QCOMPARE(FileAttributes::attributeWord(tree.folder(".linked")), 1046);
        QVERIFY_THROWS_EXCEPTION(AppError, FileAttributes::attributeWord(tree.path("missing")));
        QVERIFY(FileAttributes::isRootFolder(QStringLiteral("/")));
        QVERIFY(!FileAttributes::isRootFolder(tree.folder("folder")));
    }
};

QTEST_GUILESS_MAIN(TestFolderScan)
#include "tst_folderscan.moc"
