// Delete: the file the user heard goes to the real trash under the test's own XDG_DATA_HOME,
// with a record the desktop's own tool restores from, and the next intro starts. Nothing the
// user did not hear is ever moved: not the next file after a quick second press, not an
// entry the program chose, not a folder.

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "core/audition/recyclebin.h"
#include "platform/giotrash.h"
#include "support/auditionlog.h"
#include "support/programfixture.h"
#include "support/usertrash.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

QList<std::pair<const char*, QString>> inOrder(const QString& introSeconds = QStringLiteral("10")) {
    return {{SettingsKeys::Option1, QStringLiteral("0")},
            {SettingsKeys::Option2, QStringLiteral("1")},
            {SettingsKeys::Text1, introSeconds}};
}

// Waits until the heard intro has played long enough that a Delete is meant for it.
bool heardForAWhile(ProgramFixture& f) {
    return waitFor([&] { return f.player().Position() > 0.8; }, 10000);
}

// Start, and the first intro heard for a while.
bool startAndHearTheFirst(ProgramFixture& f, const AuditionLog& log) {
    ProgramFixture::click(f.window().PushButton1);
    return log.waitForIntros(1) && heardForAWhile(f);
}

} // namespace

class TestRecycleBin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Fresh tones for one test (each test may move some to the trash).
    QStringList makeFiles(const QStringList& names) {
        QDir(m_dir.path()).removeRecursively();
        for (const QString& name : names) {
            QDir().mkpath(QFileInfo(m_dir.filePath(name)).path());
        }
        return makeTones(m_dir.path(), names, 3.0);
    }

private slots:
    void cleanup() { QDir(trashFolder()).removeRecursively(); }

    void theHeardFileGoesToTheTrashAndCanBeRestored() {
        const QStringList files = makeFiles({"1", "2", "100% [odd] name", "4", "5"});
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        f.storeSession(files, {}, inOrder());
        QVERIFY(f.start());
        AuditionLog log(f);
        ProgramFixture::clickEntry(f.window().ListView1, 3);
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("100% [odd] name"));
        QVERIFY(heardForAWhile(f));

        ProgramFixture::click(f.window().PushButton8);
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("100% [odd] name 4"));
        QVERIFY(waitFor([&] { return !QFileInfo::exists(files[2]); }, 10000));
        QCOMPARE(trashed(), QStringList{QStringLiteral("100% [odd] name.mp3")});
        QVERIFY(waitFor([&] { return f.files().count() == 4; }, 10000));
        QCOMPARE(f.files().entries(), (QStringList{files[0], files[1], files[3], files[4]}));
        QCOMPARE(f.audition().state(), Audition::State::Playing);
        QCOMPARE(f.window().PushButton1->text(), QStringLiteral("Stop Playing (Ctrl+Shift+X)"));
        QCOMPARE(f.prompts.texts(), QStringList());

        // The trash record names the original place, percent-encoded as the freedesktop trash
        // wants it, so a file manager can put the file back.
        QFile record(trashFolder() + QStringLiteral("/info/100% [odd] name.mp3.trashinfo"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray text = record.readAll();
        QVERIFY(text.startsWith("[Trash Info]\nPath="));
        const QByteArray stored = text.mid(text.indexOf("Path=") + 5).split('\n').first();
        QVERIFY2(!stored.contains(' ') && stored.contains("%25"), stored.constData());
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(stored)), files[2]);
        QVERIFY(text.contains("\nDeletionDate="));

        // The desktop's own tool puts it back where it was (gvfs, on a session bus of its own).
        ProgramFixture::click(f.window().PushButton1); // stop, so that nothing holds the files
        QProcess gio;
        gio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        gio.start(QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--"), QStringLiteral("gio"), QStringLiteral("trash"),
                   QStringLiteral("--restore"),
                   QStringLiteral("trash:///") +
                       QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("100% [odd] name.mp3")))});
        QVERIFY2(gio.waitForStarted(), "dbus-run-session and gio come with scripts/install-deps");
        QVERIFY(gio.waitForFinished(30000));
        QCOMPARE(gio.exitCode(), 0);
        QVERIFY(QFileInfo::exists(files[2]));
        QCOMPARE(trashed(), QStringList());
    }

    // The heard file came from a listed folder: it has no file-list entry, and the file list's
    // selected entry names another file, which stays where it is.
    void theHeardFileFromAFolderIsTheOneMoved() {
        const QStringList files = makeFiles({"listed", "scanned/scanned", "scanned/zafter"});
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        f.storeSession({files[0]}, {m_dir.filePath(QStringLiteral("scanned/"))}, inOrder());
        QVERIFY(f.start());
        QCOMPARE(f.playList().entries(), files);
        AuditionLog log(f);
        ProgramFixture::clickEntry(f.window().ListView1, 1);
        QVERIFY(log.waitForIntros(1));
        ProgramFixture::click(f.window().PushButton7);
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("listed scanned"));
        QCOMPARE(f.files().selectedPosition(), 1);
        QVERIFY(heardForAWhile(f));

        ProgramFixture::click(f.window().PushButton8);
        QVERIFY(log.waitForIntros(3));
        QCOMPARE(log.sequence(), QStringLiteral("listed scanned zafter"));
        QVERIFY(waitFor([&] { return !QFileInfo::exists(files[1]); }, 10000));
        QVERIFY(QFileInfo::exists(files[0]));
        QCOMPARE(trashed(), QStringList{QStringLiteral("scanned.mp3")});
        QCOMPARE(f.files().entries(), QStringList{files[0]});
    }

    // Two presses of Delete close together are both meant for the file heard: the file that
    // begins after the first press is not moved by the second.
    void aSecondQuickDeleteLeavesTheNextFile_data() {
        QTest::addColumn<int>("waitMs");
        QTest::newRow("double press") << 0;
        QTest::newRow("short pause between") << 150;
    }
    void aSecondQuickDeleteLeavesTheNextFile() {
        QFETCH(int, waitMs);
        const QStringList files = makeFiles({"a", "b", "c"});
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        f.storeSession(files, {}, inOrder());
        QVERIFY(f.start());
        AuditionLog log(f);
        QVERIFY(startAndHearTheFirst(f, log));

        ProgramFixture::click(f.window().PushButton8);
        if (waitMs > 0) {
            QTest::qWait(waitMs);
        }
        ProgramFixture::click(f.window().PushButton8);
        QVERIFY(log.waitForIntros(2));
        QVERIFY(waitFor([&] { return !QFileInfo::exists(files[0]); }, 10000));
        QTest::qWait(1000); // time for a second move, were one made
        QCOMPARE(log.sequence(), QStringLiteral("a b"));
        QCOMPARE(trashed(), QStringList{QStringLiteral("a.mp3")});
        QVERIFY(QFileInfo::exists(files[1]) && QFileInfo::exists(files[2]));
        QCOMPARE(f.files().entries(), (QStringList{files[1], files[2]}));
        QCOMPARE(f.audition().state(), Audition::State::Playing);
    }

    // With nothing heard, Delete moves only a file-list entry the user chose, and never a
    // folder. An entry the program selected, or none, moves nothing.
    void withNothingHeardNothingUnchosenIsMoved_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("fresh start") << "";
        QTest::newRow("the file list has the keyboard focus") << "focus";
        QTest::newRow("a click on an entry naming a folder") << "folder";
    }
    void withNothingHeardNothingUnchosenIsMoved() {
        QFETCH(QString, before);
        const QStringList files = makeFiles({"x", "y", "folder/inside"});
        QVERIFY(!files.isEmpty());
        const QString folder = m_dir.filePath(QStringLiteral("folder"));
        ProgramFixture f;
        f.storeSession(before == QLatin1String("folder") ? QStringList{folder}
                                                         : QStringList{files[0], files[1]},
                       {}, inOrder());
        QVERIFY(f.start());
        if (before == QLatin1String("focus")) {
            f.window().activateWindow();
            f.window().ListView1->setFocus(Qt::TabFocusReason);
            QVERIFY(f.window().ListView1->hasFocus());
        } else if (before == QLatin1String("folder")) {
            ProgramFixture::clickEntry(f.window().ListView1, 1);
            QVERIFY(waitFor([&] { return f.audition().state() == Audition::State::Stopped; }, 10000));
            QCOMPARE(f.files().selectedPosition(), 1);
        }
        const qsizetype boxes = f.prompts.boxes.size();
        ProgramFixture::click(f.window().PushButton8);
        QTest::qWait(1000); // time for a move, were one made
        QCOMPARE(trashed(), QStringList());
        for (const QString& file : files) {
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        }
        if (before == QLatin1String("folder")) {
            // Chosen by the user, it is named as left where it is.
            const QString told = QStringLiteral("\u201c%1\u201d could not be moved to the trash").arg(folder);
            QVERIFY2(f.prompts.texts().mid(boxes).filter(told).size() == 1,
                     qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        }
    }

    // With nothing heard, the entry the user picked with the keys is the one moved.
    void withNothingHeardTheEntryTheUserPickedIsMoved() {
        const QStringList files = makeFiles({"x", "y"});
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        f.storeSession(files, {}, inOrder());
        QVERIFY(f.start());
        EntryListView* list = f.window().ListView1;
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(f.files().selectedPosition(), 2);
        QCOMPARE(f.player().heardIntro(), quint64(0));
        ProgramFixture::click(f.window().PushButton8);
        QVERIFY(waitFor([&] { return !QFileInfo::exists(files[1]); }, 10000));
        QCOMPARE(trashed(), QStringList{QStringLiteral("y.mp3")});
        QVERIFY(QFileInfo::exists(files[0]));
        QVERIFY(waitFor([&] { return f.files().count() == 1; }, 10000));
        QCOMPARE(f.files().entries(), QStringList{files[0]});
    }

    // A file that has left the lists and is not sounding is never moved: the user stops the
    // file heard and takes its entry off (a double-click, whose first click stops it); Delete
    // then moves nothing, and once the user picks an entry with the keys, moves that one.
    void aFileThatLeftTheListsAndIsSilentIsNeverMoved() {
        const QStringList files = makeFiles({"a", "b", "c"});
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        f.storeSession(files, {}, inOrder());
        QVERIFY(f.start());
        ProgramFixture::clickEntry(f.window().ListView1, 2);
        QVERIFY(f.waitHeard(QStringLiteral("b.mp3")));
        QVERIFY(heardForAWhile(f));
        ProgramFixture::doubleClickEntry(f.window().ListView1, 2);
        QCOMPARE(f.audition().state(), Audition::State::Stopped);
        QCOMPARE(f.files().entries(), (QStringList{files[0], files[2]}));
        QCOMPARE(f.heard(), QStringLiteral("b.mp3")); // stopped in b, which is no longer listed

        ProgramFixture::click(f.window().PushButton8);
        QTest::qWait(1000); // time for a move, were one made
        QCOMPARE(trashed(), QStringList());
        QVERIFY(QFileInfo::exists(files[1]));

        EntryListView* list = f.window().ListView1;
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down); // the first key only makes a row current
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(f.files().selectedPosition(), 2);
        ProgramFixture::click(f.window().PushButton8);
        QVERIFY(waitFor([&] { return !QFileInfo::exists(files[2]); }, 10000));
        QCOMPARE(trashed(), QStringList{QStringLiteral("c.mp3")});
        QVERIFY(QFileInfo::exists(files[1]));
    }

    // A move the trash refuses leaves the file and its entries, says why, and the audition
    // goes on.
    void aFailedMoveKeepsTheFileAndSaysWhy() {
        const QStringList files = makeFiles({"stays", "next"});
        QVERIFY(!files.isEmpty());
        // A plain file where the trash folder should be: the move cannot be made.
        QVERIFY(QDir().mkpath(QFileInfo(trashFolder()).path()));
        QFile blocker(trashFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ProgramFixture f;
        f.storeSession(files, {}, inOrder());
        QVERIFY(f.start());
        AuditionLog log(f);
        QVERIFY(startAndHearTheFirst(f, log));
        ProgramFixture::click(f.window().PushButton8);
        QVERIFY(waitFor([&] { return !f.prompts.boxes.isEmpty(); }, 10000));
        QVERIFY2(
            f.prompts.boxes[0].text.startsWith(
                QStringLiteral("\u201c%1\u201d could not be moved to the trash and was left where it is:\n")
                    .arg(files[0])),
            qPrintable(f.prompts.boxes[0].text));
        QVERIFY(f.prompts.boxes[0].text.size() > f.prompts.boxes[0].text.indexOf(QLatin1Char('\n')) + 1);
        QVERIFY(QFileInfo::exists(files[0]));
        QCOMPARE(f.files().entries(), files);
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("stays next"));
        QVERIFY(QFile::remove(trashFolder()));
    }

    // The file goes to the trash, never away for good; no path moves nothing.
    void theFileGoesToTheTrash() {
        const QStringList files = makeFiles({"mode"});
        QVERIFY(!files.isEmpty());
        GioTrash trash;
        QVERIFY(
            !RecycleBin::SendToRecycleBin(trash, QString(), RecycleBin::ToTrashWithoutAsking).why.isEmpty());
        QVERIFY(QFileInfo::exists(files[0]));
        QCOMPARE(RecycleBin::SendToRecycleBin(trash, files[0], RecycleBin::ToTrashWithoutAsking).why,
                 QString());
        QVERIFY(!QFileInfo::exists(files[0]));
        QCOMPARE(trashed(), QStringList{QStringLiteral("mode.mp3")});
    }
};

QTEST_MAIN(TestRecycleBin)
#include "tst_recyclebin.moc"
