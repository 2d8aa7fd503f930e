// The heard marks in their SQLite file under the test's own XDG_DATA_HOME: marks survive a
// new store on the same file, a file replaced since counts as not heard, marks can be taken
// back, a damaged file is kept aside and a new one started, and a whole play list is answered.

#include "platform/sqliteheardstore.h"
#include "support/filecontent.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

// Asks the store and waits for its answer; nothing when it did not come.
std::optional<QList<bool>> ask(HeardStore& store, const QStringList& paths, int limitMs = 20000) {
    // The spy is made before the question is asked, so an answer sent during askHeard itself is
    // still caught.
    QSignalSpy answers(&store, &HeardStore::heardKnown);
    const quint64 request = store.askHeard(paths);
    // Polls every 10 ms until limitMs has passed (20000 ms by default, so at most 2000 rounds);
    // answers to other requests are passed over by their number.
    for (int waited = 0; waited < limitMs; waited += 10) {
        for (const QList<QVariant>& answer : answers) {
            if (answer[0].toULongLong() == request) {
                // An answer for the right request but other paths counts as no answer, so the
                // caller's comparison fails instead of reading a list that belongs to other paths.
                if (answer[1].toStringList() != paths) {
                    return std::nullopt;
                }
                // The third argument holds one flag per asked path, in the order of the paths.
                return answer[2].value<QList<bool>>();
            }
        }
        // qWait runs the event loop, so answers posted from elsewhere can reach the spy between
        // rounds.
        QTest::qWait(10);
    }
    return std::nullopt;
}

bool setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    // The file is opened read-write so its time can be set without cutting its content; false if
    // either step fails.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

// Each test gets its own temporary folder from init, and every file it makes, the stores' database
// files included, lives there.
class TestHeardStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString at(const QString& name) const { return m_dir->filePath(name); }
    // Each file holds its own name as content, so files of different names differ in size ("a.mp3"
    // is 5 bytes, "b é.mp3" more in UTF-8); an empty list means a write failed.
    QStringList files(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names) {
            paths << at(name);
            if (!writeFile(paths.last(), name.toUtf8())) {
                return {};
            }
        }
        return paths;
    }
    // A store file in a subfolder of the test folder, for example "db" gives
    // "<folder>/db/heard.sqlite".
    QString databaseIn(const QString& name) const { return at(name + QStringLiteral("/heard.sqlite")); }

private slots:
    void init() {
        // Replacing the pointer destroys the previous test's folder and its files before a new one
        // is made.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void marksSurviveANewStore() {
        const QStringList paths =
            files({QStringLiteral("a.mp3"), QStringLiteral("b é.mp3"), QStringLiteral("c.mp3")});
        QVERIFY(!paths.isEmpty());
        {
            SqliteHeardStore store;
            // A store made without a path puts its file under XDG_DATA_HOME.
            QCOMPARE(store.filePath(),
                     qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/brindlecue/heard.sqlite"));
            QSignalSpy problems(&store, &HeardStore::problem);
            store.markHeard(paths[0]);
            store.markHeard(paths[1]);
            // A file that does not exist can be marked without a problem signal, and it is
            // answered as not heard.
            store.markHeard(at(QStringLiteral("missing.mp3")));
            // Asked at once: the marks queued before count.
            QCOMPARE(ask(store, paths), (QList<bool>{true, true, false}));
            // Marked after the answer and just before the store goes, so only the write made on
            // destruction can carry it to the next store.
            store.markHeard(paths[2]);
            QVERIFY(problems.isEmpty());
        }
        // The store wrote what was queued when it went.
        SqliteHeardStore again;
        QSignalSpy problems(&again, &HeardStore::problem);
        // The fourth path is the missing file, still not heard.
        QCOMPARE(ask(again, paths + QStringList{at(QStringLiteral("missing.mp3"))}),
                 (QList<bool>{true, true, true, false}));
        QVERIFY(problems.isEmpty());
    }

    // Marks reach the file by themselves, while the store goes on: a second store on the same
    // file sees them.
    void queuedMarksAreWrittenSoon() {
        const QStringList paths = files({QStringLiteral("a.mp3")});
        QVERIFY(!paths.isEmpty());
        const QString database = databaseIn(QStringLiteral("db"));
        SqliteHeardStore store(database);
        store.markHeard(paths[0]);
        // Each try opens a fresh store on the file, so only what is already written counts; the
        // first store stays alive, so its destruction cannot be what writes the mark.
        const auto seenByAnotherStore = [&] {
            SqliteHeardStore other(database);
            return ask(other, paths) == QList<bool>{true};
        };
        // Retried until it holds, for at most ten write delays.
        QTRY_VERIFY_WITH_TIMEOUT(seenByAnotherStore(), 10 * SqliteHeardStore::WriteDelayMs);
    }

    void aReplacedFileIsNotHeard_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("other size") << "size";
        QTest::newRow("other time") << "time";
        QTest::newRow("removed") << "remove";
        QTest::newRow("replaced by a file of another name's content") << "rename";
    }
    void aReplacedFileIsNotHeard() {
        QFETCH(QString, change);
        const QStringList paths = files({QStringLiteral("changed.mp3"), QStringLiteral("kept.mp3")});
        QVERIFY(!paths.isEmpty());
        const QString database = databaseIn(QStringLiteral("db"));
        {
            SqliteHeardStore store(database);
            store.markHeard(paths[0]);
            store.markHeard(paths[1]);
        }
        // The time is taken before any change, so the size row can put it back and only the size
        // differs.
        const QDateTime modified = QFileInfo(paths[0]).lastModified();
        if (change == QLatin1String("size")) {
            // The longer content changes the size; setting the old time back leaves the size as
            // the only difference.
            QVERIFY(writeFile(paths[0], "a longer content than before"));
            QVERIFY(setModified(paths[0], modified));
        } else if (change == QLatin1String("time")) {
            // Only the time differs, by 60 s.
            QVERIFY(setModified(paths[0], modified.addSecs(60)));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(paths[0]));
        } else {
            // Another file moved in under the name (same length of content, its own time).
            const QString other = at(QStringLiteral("other.mp3"));
            // Same size as the file it replaces, filled with 'z', and dated an hour earlier.
            QVERIFY(writeFile(other, QByteArray(QFileInfo(paths[0]).size(), 'z')));
            QVERIFY(setModified(other, modified.addSecs(-3600)));
            QVERIFY(QFile::remove(paths[0]));
            QVERIFY(QFile::rename(other, paths[0]));
        }
        SqliteHeardStore store(database);
        // The untouched file stays heard in every row.
        QCOMPARE(ask(store, paths), (QList<bool>{false, true}));
        // Heard again as it is now, it counts again.
        if (change != QLatin1String("remove")) {
            store.markHeard(paths[0]);
            QCOMPARE(ask(store, paths), (QList<bool>{true, true}));
        }
    }

    void marksTakenBack() {
        const QStringList paths =
            files({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
        QVERIFY(!paths.isEmpty());
        const QString database = databaseIn(QStringLiteral("db"));
        {
            SqliteHeardStore store(database);
            store.markHeard(paths[0]);
            store.markHeard(paths[1]);
            QCOMPARE(ask(store, paths), (QList<bool>{true, true, false}));
            // Taken back while its mark still waits to be written: the later call wins.
            store.markHeard(paths[2]);
            // A path that was never marked is also taken back, and this changes nothing in the
            // answers.
            store.forget({paths[0], paths[2], at(QStringLiteral("never marked.mp3"))});
            QCOMPARE(ask(store, paths), (QList<bool>{false, true, false}));
        }
        SqliteHeardStore store(database);
        // A new store on the same file agrees, so the taking back was written, not only held in
        // memory.
        QCOMPARE(ask(store, paths), (QList<bool>{false, true, false}));
    }

    void aDamagedFileIsKeptAside_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not an SQLite file") << "text";
        QTest::newRow("damaged inside") << "pages";
    }
    void aDamagedFileIsKeptAside() {
        QFETCH(QString, damage);
        const QStringList paths = files({QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
        QVERIFY(!paths.isEmpty());
        const QString database = databaseIn(QStringLiteral("db"));
        if (damage == QLatin1String("text")) {
            // The database's folder is made first so that the text can be written where the store
            // will look.
            QVERIFY(QDir().mkpath(QFileInfo(database).path()));
            QVERIFY(writeFile(database, "this is no database\n"));
        } else {
            {
                // Enough marks with long names to fill several pages.
                SqliteHeardStore store(database);
                // 300 files, each named by 200 'x' and a number, give long rows, enough for the
                // marks to spread over several pages.
                for (int i = 0; i < 300; ++i) {
                    const QString path = at(QString(200, QLatin1Char('x')) + QString::number(i));
                    QVERIFY(writeFile(path, "x"));
                    store.markHeard(path);
                }
                store.markHeard(paths[0]);
            }
            // Past the first page (the header and the table's root), the marks' pages are overwritten.
            QByteArray content = readFile(database);
            // The file must be larger than four pages of 4096 bytes; on failure the size is shown.
            QVERIFY2(content.size() > 4 * 4096, QByteArray::number(content.size()));
            // From 100 bytes into the second page on, every seventh byte is overwritten, so the
            // first page stays readable.
            for (qsizetype i = 4096 + 100; i < content.size(); i += 7) {
                content[i] = char(0x5a);
            }
            QVERIFY(writeFile(database, content));
        }
        // The damaged bytes are kept to compare with the copy set aside.
        const QByteArray damaged = readFile(database);

        SqliteHeardStore store(database);
        QSignalSpy problems(&store, &HeardStore::problem);
        store.markHeard(paths[1]);
        // The old mark of the first file is lost with the damaged file, and the mark made since
        // counts in the new one.
        QCOMPARE(ask(store, paths), (QList<bool>{false, true}));
        // Exactly one problem signal for the damage.
        QCOMPARE(problems.size(), 1);
        const QString message = problems[0][0].toString();
        const QStringList aside = QDir(QFileInfo(database).path())
                                      .entryList({QStringLiteral("heard.sqlite.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        const QString kept = QFileInfo(database).path() + QLatin1Char('/') + aside[0];
        QVERIFY2(message.contains(database) && message.contains(kept), qPrintable(message));
        QCOMPARE(readFile(kept), damaged);
        // A new database was started under the old name.
        QVERIFY(readFile(database).startsWith("SQLite format 3"));
    }

    void aWholePlayListIsAnswered() {
        // 30000 empty files, every third one marked (0, 3, 6, …), so 10000 are expected as heard.
        constexpr int Count = 30000;
        const QString folder = at(QStringLiteral("library"));
        QVERIFY(QDir().mkpath(folder));
        QStringList paths;
        QList<bool> expected;
        for (int i = 0; i < Count; ++i) {
            paths << folder + QStringLiteral("/%1.mp3").arg(i);
            QFile file(paths.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            expected << (i % 3 == 0);
        }
        SqliteHeardStore store(databaseIn(QStringLiteral("db")));
        for (int i = 0; i < Count; i += 3) {
            store.markHeard(paths[i]);
        }
        // The limit is raised to 120 s for a list this long.
        QCOMPARE(ask(store, paths, 120000), expected);
    }
};

QTEST_GUILESS_MAIN(TestHeardStore)
#include "tst_heardstore.moc"
