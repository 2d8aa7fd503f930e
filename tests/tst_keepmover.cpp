// Keeping a file: moved or copied into the keep folder under a free name, within one file
// system and across two (a second one mounted for the test where the machine allows); and the
// failures, after which the original is where it was and the keep folder holds nothing new.

#include "core/keep/keepmover.h"
#include "support/filecontent.h"
#include "support/secondfilesystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

ino_t inode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

const QDateTime Yesterday = QDateTime::currentDateTime().addDays(-1);

} // namespace

class TestKeepMover : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_sources;

    QString at(const QString& name) const { return m_dir->filePath(name); }
    // A file in the sources folder with the given content, dated yesterday.
    QString source(const QString& name, const QByteArray& content) {
        const QString path = m_sources + QLatin1Char('/') + name;
        if (!writeFile(path, content)) {
            return {};
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(Yesterday, QFileDevice::FileModificationTime)) {
            return {};
        }
        return path;
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_sources = at(QStringLiteral("sources"));
        QVERIFY(QDir().mkpath(m_sources));
    }

    void keepsUnderAFreeName_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("third");
        QTest::newRow("move") << false << false << "Song.mp3"
                              << "Song (2).mp3"
                              << "Song (3).mp3";
        QTest::newRow("move, name without extension") << false << false << "notes"
                                                      << "notes (2)"
                                                      << "notes (3)";
        QTest::newRow("move, hidden name") << false << false << ".tune"
                                           << ".tune (2)"
                                           << ".tune (3)";
        QTest::newRow("copy") << true << false << "Song.mp3"
                              << "Song (2).mp3"
                              << "Song (3).mp3";
        QTest::newRow("move across file systems") << false << true << "a.b c.mp3"
                                                  << "a.b c (2).mp3"
                                                  << "a.b c (3).mp3";
        QTest::newRow("copy across file systems") << true << true << "Song.mp3"
                                                  << "Song (2).mp3"
                                                  << "Song (3).mp3";
    }
    // The keep folder already holds a file of the name: the one kept first gets the second
    // name, the one after it the third; nothing that was there is touched.
    void keepsUnderAFreeName() {
        QFETCH(bool, copy);
        QFETCH(bool, acrossFileSystems);
        QFETCH(QString, name);
        QFETCH(QString, second);
        QFETCH(QString, third);
        const QString keep = at(QStringLiteral("keep"));
        std::unique_ptr<SecondFileSystem> mounted;
        if (acrossFileSystems) {
            mounted = std::make_unique<SecondFileSystem>(keep, 16);
            if (!mounted->available()) {
                QSKIP(qPrintable(mounted->why()));
            }
        } else {
            QVERIFY(QDir().mkpath(keep));
        }
        QVERIFY(writeFile(keep + QLatin1Char('/') + name, "already kept"));
        const KeepMover mover(keep);
        const KeepMover::Mode mode = copy ? KeepMover::Mode::Copy : KeepMover::Mode::Move;

        const QByteArray big(3 * 1024 * 1024 + 17, 'x'); // more than one block of the copy
        const QString first = source(name, big);
        QVERIFY(!first.isEmpty());
        const ino_t firstInode = inode(first);
        KeepMover::Outcome outcome = mover.keep(first, mode);
        QVERIFY2(outcome.kept(), qPrintable(outcome.why));
        QCOMPARE(outcome.keptAt, keep + QLatin1Char('/') + second);
        QCOMPARE(readFile(outcome.keptAt), big);
        QCOMPARE(QFileInfo(outcome.keptAt).lastModified().toSecsSinceEpoch(), Yesterday.toSecsSinceEpoch());
        QCOMPARE(QFileInfo::exists(first), copy);
        // Within one file system a move is a rename: the same file, not a copy of it.
        QCOMPARE(inode(outcome.keptAt) == firstInode, !copy && !acrossFileSystems);

        const QString again = copy ? first : source(name, "the second one");
        QVERIFY(!again.isEmpty());
        outcome = mover.keep(again, mode);
        QVERIFY2(outcome.kept(), qPrintable(outcome.why));
        QCOMPARE(outcome.keptAt, keep + QLatin1Char('/') + third);
        QCOMPARE(readFile(outcome.keptAt), copy ? big : QByteArray("the second one"));
        QCOMPARE(QFileInfo::exists(again), copy);

        QCOMPARE(readFile(keep + QLatin1Char('/') + name), QByteArray("already kept"));
        QStringList expected{name, second, third};
        expected.sort();
        QCOMPARE(namesIn(keep), expected);
    }

    // Across drives the original goes only when the copy is whole and the original did not
    // change meanwhile (a rewrite of the same size included); a copy asked to stop (the program
    // closes) stops. Either way the original stays as it is and no part-copy is left; a
    // part-copy that a killed program left is removed by the next copy, one still being
    // written (locked) is not.
    void aCopyAcrossDrivesTakesOnlyAnUnchangedOriginal_data() {
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("why");
        QTest::newRow("the original rewritten, same size") << "rewrite"
                                                           << "changed while it was copied";
        QTest::newRow("asked to stop") << "stop"
                                       << "was stopped";
    }
    void aCopyAcrossDrivesTakesOnlyAnUnchangedOriginal() {
        QFETCH(QString, during);
        QFETCH(QString, why);
        const QString keep = at(QStringLiteral("keep"));
        SecondFileSystem mounted(keep, 16);
        if (!mounted.available()) {
            QSKIP(qPrintable(mounted.why()));
        }
        const QString abandoned = keep + QStringLiteral("/.old.mp3.keeping-Ab12Cd");
        const QString inProgress = keep + QStringLiteral("/.other.mp3.keeping-Zy98Xw");
        QVERIFY(writeFile(abandoned, "left by a killed program"));
        QVERIFY(writeFile(inProgress, "being written"));
        const int held = ::open(QFile::encodeName(inProgress).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);

        const QByteArray content(3 * 1024 * 1024, 'x'); // three blocks of the copy
        const QString path = source(QStringLiteral("Song.mp3"), content);
        QVERIFY(!path.isEmpty());
        QByteArray rewritten = content;
        rewritten[0] = 'y';
        KeepMover::Control control;
        control.progress = [&](qint64 copied, qint64) {
            if (copied > 1024 * 1024) {
                return; // after the first block only
            }
            if (during == QLatin1String("stop")) {
                control.stop = true;
            } else {
                QVERIFY(writeFile(path, rewritten));
            }
        };
        for (const KeepMover::Mode mode : {KeepMover::Mode::Move, KeepMover::Mode::Copy}) {
            const KeepMover::Outcome outcome = KeepMover(keep).keep(path, mode, &control);
            QVERIFY(!outcome.kept());
            QVERIFY2(outcome.why.contains(why) && outcome.why.contains(path), qPrintable(outcome.why));
            QCOMPARE(readFile(path), during == QLatin1String("stop") ? content : rewritten);
            QCOMPARE(namesIn(keep), QStringList{QFileInfo(inProgress).fileName()});
            QVERIFY(writeFile(path, content));
            control.stop = false;
        }
        ::close(held);
    }

    // Undo of a Keep puts back only the file the Keep put there.
    void onlyTheKeptFileIsPutBack() {
        const QString keep = at(QStringLiteral("keep"));
        QVERIFY(QDir().mkpath(keep));
        const QString path = source(QStringLiteral("Song.mp3"), "kept");
        QVERIFY(!path.isEmpty());
        const KeepMover::Outcome outcome = KeepMover(keep).keep(path);
        QVERIFY2(outcome.kept(), qPrintable(outcome.why));
        QVERIFY(QFile::remove(outcome.keptAt));
        QVERIFY(writeFile(outcome.keptAt, "another file of that name"));

        const KeepMover::Outcome back = KeepMover::putBack(outcome.keptAt, outcome.identity, path);
        QVERIFY2(back.why.contains(QStringLiteral("no longer the file Brindlecue kept there")),
                 qPrintable(back.why));
        QCOMPARE(readFile(outcome.keptAt), QByteArray("another file of that name"));
        QVERIFY(!QFileInfo::exists(path));
    }

    void aFileInTheKeepFolderStaysAsItIs() {
        const QString keep = at(QStringLiteral("keep"));
        QVERIFY(QDir().mkpath(keep));
        const QString path = keep + QStringLiteral("/Song.mp3");
        QVERIFY(writeFile(path, "kept"));
        const KeepMover::Outcome outcome =
            KeepMover(keep + QLatin1Char('/')).keep(path, KeepMover::Mode::Copy);
        QVERIFY2(outcome.kept(), qPrintable(outcome.why));
        QVERIFY(outcome.alreadyThere);
        QCOMPARE(outcome.keptAt, path);
        QCOMPARE(namesIn(keep), QStringList{QStringLiteral("Song.mp3")});
    }

    void failuresLeaveTheOriginal_data() {
        QTest::addColumn<QString>("keepFolder"); // "mounted" is a small file system of its own
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("sourceExists");
        QTest::addColumn<QString>("why");
        QTest::newRow("the file vanished") << "mounted" << false << false << "no longer exists";
        QTest::newRow("the file vanished, same file system")
            << "keep" << false << false << "no longer exists";
        QTest::newRow("keep folder missing") << "missing" << false << true << "does not exist";
        QTest::newRow("keep folder is a file") << "a file" << false << true << "is not a folder";
        // Root writes through any permission: a read-only file system refuses it too.
        QTest::newRow("keep folder not writable") << "mounted" << true << true << "cannot be written to";
        QTest::newRow("keep folder full") << "mounted" << false << true << "not enough space";
    }
    void failuresLeaveTheOriginal() {
        QFETCH(QString, keepFolder);
        QFETCH(bool, readOnly);
        QFETCH(bool, sourceExists);
        QFETCH(QString, why);
        const QString keep = at(keepFolder);
        std::unique_ptr<SecondFileSystem> mounted;
        if (keepFolder == QLatin1String("mounted")) {
            mounted =
                std::make_unique<SecondFileSystem>(keep, 1, SecondFileSystem::Options{.readOnly = readOnly});
            if (!mounted->available()) {
                QSKIP(qPrintable(mounted->why()));
            }
        } else if (keepFolder == QLatin1String("a file")) {
            QVERIFY(writeFile(keep, "not a folder"));
        } else if (keepFolder == QLatin1String("keep")) {
            QVERIFY(QDir().mkpath(keep));
        }
        // Larger than the mounted file system.
        const QByteArray content(3 * 1024 * 1024, 'y');
        const QString path = sourceExists ? source(QStringLiteral("Song.mp3"), content)
                                          : m_sources + QStringLiteral("/Gone.mp3");
        QVERIFY(!path.isEmpty());
        const QStringList before = QFileInfo(keep).isDir() ? namesIn(keep) : QStringList();

        for (const KeepMover::Mode mode : {KeepMover::Mode::Move, KeepMover::Mode::Copy}) {
            const KeepMover::Outcome outcome = KeepMover(keep).keep(path, mode);
            QVERIFY(!outcome.kept());
            QVERIFY(outcome.keptAt.isEmpty());
            QVERIFY2(outcome.why.contains(why), qPrintable(outcome.why));
            QVERIFY2(outcome.why.contains(keepFolder == QLatin1String("missing") ||
                                                  keepFolder == QLatin1String("a file")
                                              ? keep
                                              : path),
                     qPrintable(outcome.why));
            if (sourceExists) {
                QCOMPARE(readFile(path), content);
            }
            if (QFileInfo(keep).isDir()) {
                QCOMPARE(namesIn(keep), before);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestKeepMover)
#include "tst_keepmover.moc"
