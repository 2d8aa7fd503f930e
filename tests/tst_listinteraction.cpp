// Mouse, keys and drops on the visible lists of the real window, sent to the lists' own
// widgets, with the lists an earlier session stored and real files that play.

#include "support/stalledfolder.h"
#include "support/drops.h"
#include "support/foldertree.h"
#include "support/programfixture.h"
#include "ui/listinteraction.h"

#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::ProgramFixture;
using Testing::StalledFolder;

namespace {

// The program with its window shown, and the mouse on its lists as a user moves it.
struct Session : ProgramFixture {
    bool startInOrder(const QStringList& files, const QStringList& folders = {}) {
        storeSession(files, folders, {{SettingsKeys::Option1, "0"}, {SettingsKeys::Option2, "1"}});
        return start() && QTest::qWaitForWindowExposed(&window());
    }
    EntryListView& fileList() { return *window().ListView1; }
    EntryListView& folderList() { return *window().ListView3; }

    static QPoint centre(EntryListView& view, int position) {
        return view.visualRect(view.model()->index(position - 1, 0)).center();
    }
    static void mouse(EntryListView& view, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
    static void press(EntryListView& view, int position) {
        mouse(view, QEvent::MouseButtonPress, centre(view, position), Qt::LeftButton);
    }
    static void moveTo(EntryListView& view, int position) {
        mouse(view, QEvent::MouseMove, centre(view, position), Qt::LeftButton);
    }
    static void release(EntryListView& view, int position) {
        mouse(view, QEvent::MouseButtonRelease, centre(view, position), Qt::NoButton);
    }
};

QString trashed(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files/") + name;
}

} // namespace

class TestListInteraction : public QObject {
    Q_OBJECT

    // Six short tones, 1.mp3 to 6.mp3, and a, b, c, d.mp3; made once.
    QTemporaryDir m_music;
    QStringList m_numbered;

    QStringList tones(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names) {
            paths.append(m_music.filePath(name + QStringLiteral(".mp3")));
        }
        return paths;
    }

    // Copies of tones in `folder`, for tests that move files to the trash; empty on failure.
    QStringList copies(const QTemporaryDir& folder, const QStringList& names) {
        QStringList paths;
        for (const QString& tone : tones(names)) {
            paths.append(folder.filePath(QFileInfo(tone).fileName()));
            if (!QFile::copy(tone, paths.last())) {
                return {};
            }
        }
        return paths;
    }

private slots:
    void initTestCase() {
        QVERIFY(!Testing::makeTones(m_music.path(), {"1", "2", "3", "4", "5", "6", "a", "b", "c", "d"}, 3)
                     .isEmpty());
        m_numbered = tones({"1", "2", "3", "4", "5", "6"});
    }

    void dragSwaps_data() {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<QList<int>>("order"); // the entries' original numbers, top to bottom
        QTest::addColumn<int>("selected");
        QTest::newRow("one jump exchanges two, the entries between stay")
            << 2 << QList<int>{5} << QList<int>{1, 5, 3, 4, 2, 6} << 5;
        QTest::newRow("a run of neighbours carries the entry along")
            << 2 << QList<int>{3, 4, 5} << QList<int>{1, 3, 4, 5, 2, 6} << 5;
        QTest::newRow("back and forth") << 4 << QList<int>{3, 4} << QList<int>{1, 2, 3, 4, 5, 6} << 4;
        QTest::newRow("over itself") << 3 << QList<int>{3} << QList<int>{1, 2, 3, 4, 5, 6} << 3;
    }
    void dragSwaps() {
        QFETCH(int, pressed);
        QFETCH(QList<int>, moves);
        QFETCH(QList<int>, order);
        QFETCH(int, selected);
        Session s;
        QVERIFY(s.startInOrder(m_numbered));
        s.press(s.fileList(), pressed);
        for (const int position : moves) {
            s.moveTo(s.fileList(), position);
        }
        QStringList expected;
        for (const int number : order) {
            expected << m_numbered.at(number - 1);
        }
        QCOMPARE(s.files().entries(), expected);
        QCOMPARE(s.files().selectedPosition(), qsizetype(selected));
        // Swaps never rebuild: the play list keeps the stored order.
        QVERIFY(!s.core().lists().isRebuilding());
        QCOMPARE(s.playList().entries(), m_numbered);
        // Once the button is released, moves swap nothing.
        s.release(s.fileList(), selected);
        s.moveTo(s.fileList(), 1);
        QCOMPARE(s.files().entries(), expected);
    }

    void entriesWithTheSameTextNeverSwap() {
        Session s;
        const QStringList stored = tones({"a", "b", "b"});
        QVERIFY(s.startInOrder(stored));
        s.press(s.fileList(), 2);
        s.moveTo(s.fileList(), 3);
        QCOMPARE(s.files().selectedPosition(), qsizetype(2));
        s.moveTo(s.fileList(), 1);
        QCOMPARE(s.files().entries(), tones({"b", "a", "b"}));
        QCOMPARE(s.files().selectedPosition(), qsizetype(1));
    }

    void dragPointer_data() {
        QTest::addColumn<bool>("withIcon");
        QTest::addColumn<int>("shape");
        QTest::newRow("drag.ico beside the program") << true << int(Qt::BitmapCursor);
        QTest::newRow("without it, the system's move pointer") << false << int(Qt::DragMoveCursor);
    }
    void dragPointer() {
        QFETCH(bool, withIcon);
        QFETCH(int, shape);
        QTemporaryDir program;
        if (withIcon) {
            QImage icon(32, 32, QImage::Format_ARGB32);
            icon.fill(Qt::red);
            QVERIFY(icon.save(program.filePath(QStringLiteral("drag.ico")), "ICO"));
        }
        Session s;
        s.storeSession(m_numbered);
        QVERIFY(s.start(program.path()));
        s.press(s.fileList(), 2);
        QCOMPARE(int(s.fileList().viewport()->cursor().shape()), shape);
        s.release(s.fileList(), 2);
        QCOMPARE(s.fileList().viewport()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(s.prompts.boxes.isEmpty());
    }

    void scrollRule_data() {
        QTest::addColumn<int>("screenRow");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("revealed");
        QTest::newRow("above row 305: the entry above") << 304 << 10 << 40 << 9;
        QTest::newRow("above row 305, onto the first entry: none") << 304 << 1 << 40 << 0;
        QTest::newRow("far above") << 0 << 2 << 5 << 1;
        QTest::newRow("row 305: none") << 305 << 10 << 40 << 0;
        QTest::newRow("row 364: none") << 364 << 10 << 40 << 0;
        QTest::newRow("row 365: the entry below") << 365 << 10 << 40 << 11;
        QTest::newRow("row 365, onto the last entry: none") << 365 << 40 << 40 << 0;
        QTest::newRow("far below") << 2000 << 4 << 5 << 5;
    }
    void scrollRule() {
        QFETCH(int, screenRow);
        QFETCH(int, target);
        QFETCH(int, count);
        QFETCH(int, revealed);
        QCOMPARE(ListInteraction::entryToReveal(screenRow, target, count), qsizetype(revealed));
    }

    // The rule at work in the list: a swap with the pointer high or low on the screen brings the
    // entry above or below the target into view.
    void dragScrolls_data() {
        QTest::addColumn<int>("screenRow");
        QTest::addColumn<int>("top");      // entry shown at the top before the drag
        QTest::addColumn<int>("pressed");  // offset from the top entry
        QTest::addColumn<int>("target");   // offset from the top entry; -1: the last visible one
        QTest::addColumn<int>("revealed"); // offset from the target of the entry scrolled into view; 0: none
        QTest::newRow("row 304: the entry above") << 304 << 10 << 1 << 0 << -1;
        QTest::newRow("row 305: none") << 305 << 10 << 1 << 0 << 0;
        QTest::newRow("row 365: the entry below") << 365 << 10 << 0 << -1 << 1;
    }
    void dragScrolls() {
        QFETCH(int, screenRow);
        QFETCH(int, top);
        QFETCH(int, pressed);
        QFETCH(int, target);
        QFETCH(int, revealed);
        // Forty files, left unplayed: the drag never ends in a click here.
        FolderTree folder;
        QStringList names;
        QStringList stored;
        for (int i = 1; i <= 40; ++i) {
            names.append(QStringLiteral("%1.mp3").arg(i));
            stored.append(folder.path(names.last()));
        }
        QVERIFY(folder.make(names));
        Session s;
        QVERIFY(s.startInOrder(stored));
        EntryListView& view = s.fileList();
        const int rowHeight = view.visualRect(view.model()->index(0, 0)).height();
        const int visible = view.viewport()->height() / rowHeight;
        view.scrollTo(view.model()->index(top - 1, 0), QAbstractItemView::PositionAtTop);
        const int targetPosition = target >= 0 ? top + target : top + visible - 1;
        QCursor::setPos(100, screenRow);
        QCOMPARE(QCursor::pos().y(), screenRow);

        const int scrolledBefore = view.verticalScrollBar()->value();
        s.press(view, top + pressed);
        s.moveTo(view, targetPosition);
        QCOMPARE(s.files().selectedPosition(), qsizetype(targetPosition));
        if (revealed == 0) {
            QCOMPARE(view.verticalScrollBar()->value(), scrolledBefore);
        } else {
            const QRect shown = view.visualRect(view.model()->index(targetPosition + revealed - 1, 0));
            QVERIFY(view.viewport()->rect().contains(shown));
            QVERIFY(view.verticalScrollBar()->value() != scrolledBefore);
        }
    }

    // A click plays the entry clicked, also while another plays or is paused; a click on the
    // entry that plays stops it.
    void aClickPlaysThatEntryAndStopsTheOneThatPlays() {
        Session s;
        QVERIFY(s.startInOrder(tones({"a", "b", "c"})));
        s.clickEntry(&s.fileList(), 3);
        QVERIFY(s.waitHeard(QStringLiteral("c.mp3")));
        QCOMPARE(s.audition().state(), Audition::State::Playing);
        QCOMPARE(s.window().PushButton1->text(), QStringLiteral("Stop Playing (Ctrl+Shift+X)"));
        s.clickEntry(&s.fileList(), 1);
        QVERIFY(s.waitHeard(QStringLiteral("a.mp3")));
        QCOMPARE(s.audition().state(), Audition::State::Playing);
        s.click(s.window().PushButton4); // Pause
        s.clickEntry(&s.fileList(), 2);
        QVERIFY(s.waitHeard(QStringLiteral("b.mp3")));
        QCOMPARE(s.audition().state(), Audition::State::Playing);
        s.clickEntry(&s.fileList(), 2);
        QCOMPARE(s.audition().state(), Audition::State::Stopped);
        QCOMPARE(s.window().PushButton1->text(), QStringLiteral("Start Playing (Ctrl+Shift+X)"));
        QVERIFY(s.prompts.boxes.isEmpty());
    }

    void aDoubleClickRemovesAFileEntry() {
        Session s;
        const QStringList stored = tones({"a", "b", "c"});
        QVERIFY(s.startInOrder(stored));
        s.doubleClickEntry(&s.fileList(), 2);
        QCOMPARE(s.files().entries(), tones({"a", "c"}));
        // The play list is kept as it is.
        QVERIFY(!s.core().lists().isRebuilding());
        QCOMPARE(s.playList().entries(), stored);
        // The Delete key does nothing on the file list.
        s.clickEntry(&s.fileList(), 1);
        QTest::keyClick(&s.fileList(), Qt::Key_Delete);
        QCOMPARE(s.files().count(), 2);
    }

    // Removing an entry shifts those below it; a click then plays the entry clicked (also while
    // the removed file still sounds), and the Delete button moves that file to the trash, not
    // the one that was at its place before.
    void aClickAfterARemovalPlaysTheClickedFile() {
        QTemporaryDir folder;
        const QStringList stored = copies(folder, {"a", "b", "c", "d"});
        QVERIFY(!stored.isEmpty());
        Session s;
        QVERIFY(s.startInOrder(stored));
        s.doubleClickEntry(&s.fileList(), 2); // b goes (its first click started it)
        QCOMPARE(s.files().entries(), QStringList({stored[0], stored[2], stored[3]}));
        QVERIFY(s.waitHeard(QStringLiteral("b.mp3")));
        QCOMPARE(s.audition().state(), Audition::State::Playing);

        s.clickEntry(&s.fileList(), 2); // c
        QVERIFY(s.waitHeard(QStringLiteral("c.mp3")));
        // Delete counts once the intro has sounded for a moment.
        QTest::qWait(Audition::DeleteGuardMs + 200);
        QCOMPARE(s.heard(), QStringLiteral("c.mp3"));
        s.click(s.window().PushButton8);
        QVERIFY(Testing::waitFor([] { return QFile::exists(trashed(QStringLiteral("c.mp3"))); }, 10000));
        QVERIFY(!QFile::exists(stored[2]));
        QVERIFY(QFile::exists(stored[1]));
        QVERIFY(!QFile::exists(trashed(QStringLiteral("b.mp3"))));
        QVERIFY(Testing::waitFor([&] { return s.files().count() == 2; }, 10000));
        QCOMPARE(s.files().entries(), QStringList({stored[0], stored[3]}));
    }

    void removingAFolder_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("double-click") << false;
        QTest::newRow("Delete key") << true;
    }
    void removingAFolder() {
        QFETCH(bool, byKey);
        FolderTree tree;
        QVERIFY(tree.make({"A/a.mp3", "B/b.mp3"}));
        Session s;
        QVERIFY(s.startInOrder({}, {tree.folder("A"), tree.folder("B")}));
        s.clickEntry(&s.folderList(), 1);
        if (byKey) {
            QTest::keyClick(&s.folderList(), Qt::Key_Delete);
        } else {
            s.doubleClickEntry(&s.folderList(), 1);
        }
        QCOMPARE(s.folders().entries(), QStringList{tree.folder("B")});
        QVERIFY(s.core().lists().isRebuilding());
        QVERIFY(s.waitIdle());
        QCOMPARE(s.playList().entries(), QStringList{tree.path("B/b.mp3")});
    }

    // While a scan runs, the lists may still grow under the user: nothing is removed. The scan
    // is held in a folder whose listing hangs until the removals are tried.
    void nothingIsRemovedWhileBusy() {
        FolderTree tree;
        QVERIFY(tree.make({"Library/x.mp3", "Library/y.mp3", "A/", "B/"}));
        StalledFolder stalled(tree.path("Library/stalled"));
        if (!stalled.available()) {
            QSKIP("needs root to mount a folder whose listing hangs (CI runs as root)");
        }
        Session s;
        const QStringList files = tones({"a", "b"});
        QVERIFY(s.startInOrder(files, {tree.folder("A"), tree.folder("B")}));
        s.clickEntry(&s.folderList(), 1);
        s.prompts.folderAnswers.enqueue(tree.path("Library"));
        s.click(s.window().PushButton2); // Add All MP3 File(s) In Folder
        QVERIFY(s.core().isBusy());
        QVERIFY(Testing::waitFor([&] { return stalled.held() > 0; }, 10000));

        s.doubleClickEntry(&s.fileList(), 1);
        QTest::keyClick(&s.folderList(), Qt::Key_Delete);
        s.doubleClickEntry(&s.folderList(), 1);
        QCOMPARE(s.files().entries(), files);
        QCOMPARE(s.folders().entries(), QStringList({tree.folder("A"), tree.folder("B")}));
        stalled.release();
        QVERIFY(s.waitIdle());
        QCOMPARE(s.files().entries(),
                 files + QStringList({tree.path("Library/x.mp3"), tree.path("Library/y.mp3")}));
    }

    // A file-list entry dragged by the user leaves the list (the Delete button's trash finished
    // meanwhile): the drag goes on over the other entries and swaps nothing.
    void theDraggedEntryLeavesTheList() {
        QTemporaryDir folder;
        const QStringList stored = copies(folder, {"a", "b", "c"});
        QVERIFY(!stored.isEmpty());
        Session s;
        QVERIFY(s.startInOrder(stored));
        s.clickEntry(&s.fileList(), 2);
        QVERIFY(s.waitHeard(QStringLiteral("b.mp3")));
        QTest::qWait(Audition::DeleteGuardMs + 200);
        s.click(s.window().PushButton8);
        s.press(s.fileList(), 2);
        QVERIFY(Testing::waitFor([&] { return s.files().count() == 2; }, 10000));
        s.moveTo(s.fileList(), 1);
        s.moveTo(s.fileList(), 2);
        QCOMPARE(s.files().entries(), QStringList({stored[0], stored[2]}));
        QVERIFY(s.prompts.boxes.isEmpty());
    }

    void dropsOfAnythingButLocalFilesAreRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("text") << "/music/a.mp3" << QStringList();
        QTest::newRow("web address") << "" << QStringList{"https://example.com/a.mp3"};
        QTest::newRow("a web address among files")
            << "" << QStringList{"file:///tmp", "https://example.com/a.mp3"};
    }
    void dropsOfAnythingButLocalFilesAreRefused() {
        QFETCH(QString, text);
        QFETCH(QStringList, urls);
        Session s;
        QVERIFY(s.startInOrder({}));
        for (EntryListView* view : {&s.fileList(), &s.folderList()}) {
            QMimeData data;
            if (!text.isEmpty()) {
                data.setText(text);
            }
            if (!urls.isEmpty()) {
                data.setUrls(QUrl::fromStringList(urls));
            }
            QVERIFY(!Testing::dropOnto(*view, data));
        }
        QVERIFY(!s.core().isBusy());
        QVERIFY(s.files().isEmpty());
        QVERIFY(s.folders().isEmpty());
    }

    // The window goes while a list has the focus and a drag on it is under way: nothing of the
    // list handling reaches into the window while it is torn down.
    void theWindowGoesDuringADrag() {
        Session s;
        QVERIFY(s.startInOrder(m_numbered));
        s.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window()));
        s.fileList().setFocus(Qt::MouseFocusReason);
        s.press(s.fileList(), 2);
        s.moveTo(s.fileList(), 3);
        QVERIFY(s.fileList().hasFocus());
        QCOMPARE(s.files().text(3), m_numbered[1]);
        s.program.reset();
        QVERIFY(s.prompts.boxes.isEmpty());
    }
};

QTEST_MAIN(TestListInteraction)
#include "tst_listinteraction.moc"
