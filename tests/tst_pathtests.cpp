/*
 * Tests the path queries PathExists, IsFolder, FileExists, PathsExist, NormalizePath, ListFiles
 * and ListContainsText with Qt Test. initTestCase builds shared fixtures once in m_dir: plain,
 * hidden and oddly named files, folders, a symlink, a dangling link and a fifo. The data-driven
 * existence rows then check all three existence queries on one name each. The remaining slots
 * build their own temporary folder, long path list or EntryListModel.
 */
#include "core/apperror.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/pathtests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Brindlecue;
using namespace Brindlecue::PathTests;

namespace {

// A failed open is recorded as a test failure, but QVERIFY only returns from touch, so the calling
// slot carries on.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestPathTests : public QObject {
    Q_OBJECT

private:
    // The folder lives as long as the test object, so every slot sees the fixtures made in
    // initTestCase, and it is removed when the object is destroyed.
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        touch(at(QStringLiteral("file.mp3")));
        touch(at(QStringLiteral(".hidden.mp3")));
        touch(at(QStringLiteral("odd ; name | x.mp3")));
        QVERIFY(QDir().mkpath(at(QStringLiteral("folder"))));
        // A folder named x.mp3 checks that an .mp3 suffix alone does not make a path count as a
        // file.
        QVERIFY(QDir().mkpath(at(QStringLiteral("x.mp3"))));
        QVERIFY(QFile::link(at(QStringLiteral("file.mp3")), at(QStringLiteral("link.mp3"))));
        // The target "missing" is never created, so every query must report false for this link:
        // existence follows the link to its target.
        QVERIFY(QFile::link(at(QStringLiteral("missing")), at(QStringLiteral("dangling.mp3"))));
        // The fifo row expects FileExists to be true and the test not to hang, so FileExists must
        // not block on a fifo that has no writer.
        QVERIFY(::mkfifo(QFile::encodeName(at(QStringLiteral("fifo"))).constData(), 0600) == 0);
    }

    void existence_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pathExists");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("file") << "file.mp3" << true << false << true;
        QTest::newRow("hidden file") << ".hidden.mp3" << true << false << true;
        QTest::newRow("odd name") << "odd ; name | x.mp3" << true << false << true;
        QTest::newRow("folder") << "folder" << true << true << false;
        QTest::newRow("folder with trailing separator") << "folder/" << true << true << false;
        QTest::newRow("folder named like a file") << "x.mp3" << true << true << false;
        QTest::newRow("link to a file") << "link.mp3" << true << false << true;
        QTest::newRow("dangling link") << "dangling.mp3" << false << false << false;
        QTest::newRow("missing") << "nothing.mp3" << false << false << false;
        // A regular file used as a folder in the path makes all three queries false rather than an
        // error.
        QTest::newRow("file used as a folder") << "file.mp3/x" << false << false << false;
        QTest::newRow("fifo opens without blocking") << "fifo" << true << false << true;
    }
    void existence() {
        QFETCH(QString, name);
        QFETCH(bool, pathExists);
        QFETCH(bool, isFolder);
        QFETCH(bool, fileExists);
        QCOMPARE(PathExists(at(name)), pathExists);
        QCOMPARE(IsFolder(at(name)), isFolder);
        QCOMPARE(FileExists(at(name)), fileExists);
    }

    void pathsExistAnswersInOrderForLongLists() {
        QStringList paths;
        QList<bool> expected;
        // Every third path is real (i = 0, 3, 6, …), and each missing name differs by i. The
        // answers must keep input order, and the first five give true, false, false, true, false.
        for (int i = 0; i < 40000; ++i) {
            const bool real = i % 3 == 0;
            paths << (real ? at(QStringLiteral("file.mp3")) : at(QStringLiteral("missing %1.mp3").arg(i)));
            expected << real;
        }
        QCOMPARE(PathsExist(paths), expected);
        QCOMPARE(PathsExist(paths.first(5)), expected.first(5));
    }

    void emptyAndOverlongPathsAreNo() {
        QVERIFY(!PathExists(QString()));
        QVERIFY(!IsFolder(QString()));
        QVERIFY(!FileExists(QString()));
        // A 5000-character name is expected to yield false from the queries, not an error.
        const QString overlong = at(QString(5000, QLatin1Char('a')));
        QVERIFY(!PathExists(overlong));
        QVERIFY(!FileExists(overlong));
    }

    void normalizePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("clean") << "/music/a.mp3"
                               << "/music/a.mp3";
        QTest::newRow("doubled") << "/music//a.mp3"
                                 << "/music/a.mp3";
        // These rows fix a single left-to-right pass that turns each non-overlapping "//" into
        // "/", so "///" becomes "//" and "////" becomes "//".
        QTest::newRow("three in a row become two (one pass)") << "/music///a.mp3"
                                                              << "/music//a.mp3";
        QTest::newRow("four become two") << "/a////b"
                                         << "/a//b";
        QTest::newRow("root joined with a name") << "//a.mp3"
                                                 << "/a.mp3";
        QTest::newRow("separators only") << "///"
                                         << "//";
        QTest::newRow("trailing pair") << "/music//"
                                       << "/music/";
    }
    void normalizePath() {
        QFETCH(QString, path);
        QFETCH(QString, normalized);
        QCOMPARE(NormalizePath(path), normalized);
    }

    void listFilesMatchesLikeAFileManager() {
        QTemporaryDir dir;
        for (const char* name :
             {"track10.mp3", "Track2.MP3", "track1.mp3", ".secret.mp3", "notes.txt", "a.mp3.bak", "b.Mp3"}) {
            touch(dir.filePath(QLatin1String(name)));
        }
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sub.mp3"))));
        // The order is case-insensitive and numeric-aware (track1, Track2, track10), hidden files
        // are included, and the suffix matches in any case. The folder sub.mp3 and a.mp3.bak are
        // left out.
        const QStringList expected{".secret.mp3", "b.Mp3", "track1.mp3", "Track2.MP3", "track10.mp3"};
        QCOMPARE(ListFiles(dir.path(), QStringLiteral("*.mp3")), expected);
        QCOMPARE(ListFiles(dir.path() + QLatin1Char('/'), QStringLiteral("*.mp3")), expected);
        // All seven touched names contain a dot, so all seven files match; the folder sub.mp3 does
        // not count.
        QCOMPARE(ListFiles(dir.path(), QStringLiteral("*.*")).size(), 7);
        QVERIFY(ListFiles(dir.filePath(QStringLiteral("missing")), QStringLiteral("*.mp3")).isEmpty());
        // An empty pattern is an error, not an empty result.
        QVERIFY_THROWS_EXCEPTION(AppError, ListFiles(dir.path(), QString()));
    }

    void listContainsTextIsExact() {
        EntryListModel list;
        QVERIFY(!ListContainsText(list, QStringLiteral("/a.mp3")));
        // The duplicate /b.mp3 is kept, and matching is case-sensitive, so /A.mp3 does not satisfy
        // a search for /a.mp3.
        list.addAll({QStringLiteral("/A.mp3"), QStringLiteral("/b.mp3"), QStringLiteral("/b.mp3")});
        QVERIFY(!ListContainsText(list, QStringLiteral("/a.mp3")));
        QVERIFY(ListContainsText(list, QStringLiteral("/b.mp3")));
    }
};

// A QCoreApplication-based main, since these tests need no widgets.
QTEST_GUILESS_MAIN(TestPathTests)
#include "tst_pathtests.moc"
