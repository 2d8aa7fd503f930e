// Mouse, keys and drops on the visible lists, sent to the lists' own widgets.

#include "ui/twips.h"
#include "playlist/entrylistview.h"
#include "playlist/listinteraction.h"
#include "support/foldertree.h"
#include "support/testwindow.h"

#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::TestWindow;

namespace {

const QString Stale = QStringLiteral("stale play-list entry");

QStringList numbered(int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts << QStringLiteral("/music/%1.mp3").arg(i);
    }
    return texts;
}

struct Lists {
    TestWindow w;
    EntryListView& files = *w.form->ListView1View;
    EntryListView& folders = *w.form->ListView3View;

    Lists() {
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    }

    QPoint centre(EntryListView& view, int position) const {
        return view.visualRect(view.model()->index(position - 1, 0)).center();
    }
    void mouse(EntryListView& view, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
    void press(EntryListView& view, int position) {
        mouse(view, QEvent::MouseButtonPress, centre(view, position));
    }
    void moveTo(EntryListView& view, int position) { mouse(view, QEvent::MouseMove, centre(view, position)); }
    void release(EntryListView& view, int position) {
        mouse(view, QEvent::MouseButtonRelease, centre(view, position), Qt::NoButton);
    }
    void click(EntryListView& view, int position) {
        press(view, position);
        release(view, position);
    }
    void doubleClick(EntryListView& view, int position) {
        click(view, position);
        mouse(view, QEvent::MouseButtonDblClick, centre(view, position));
        release(view, position);
    }
    void key(EntryListView& view, Qt::Key key) { QTest::keyClick(&view, key); }

    // Drags the data over the list and drops it; true when the list accepted it on entering.
    bool drop(EntryListView& view, QMimeData* data) {
        const QPoint at = view.viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &dropped);
        QCoreApplication::processEvents(); // the drop is taken once it has ended
        return enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    }
};

QMimeData* localFiles(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
    return data;
}

} // namespace

class TestListInteraction : public QObject {
    Q_OBJECT

private slots:
    void dropsOntoTheFileList() {
        FolderTree tree;
        QVERIFY(tree.make({"D/a.mp3", "D/b.txt", "D/c.jpg", "D/~d.mp3", "D/.e.mp3", "D/sub/f.txt", "E/g.wav",
                           "single file.ogg"}));
        Lists l;
        l.w.form->ListView2->add(Stale);
        const std::unique_ptr<QMimeData> data(
            localFiles({tree.path("single file.ogg"), tree.path("D"), tree.path("E") + QLatin1Char('/')}));
        QVERIFY(l.drop(l.files, data.get()));
        // A file as it is; every file of a dropped folder tree, of any type; each folder once.
        const QStringList expected = {tree.path("single file.ogg"), tree.path("D/a.mp3"),
                                      tree.path("D/b.txt"),         tree.path("D/c.jpg"),
                                      tree.path("D/sub/f.txt"),     tree.path("E/g.wav")};
        QCOMPARE(l.w.fileList(), expected);
        QCOMPARE(l.w.playList(), expected);
        QCOMPARE(l.w.form->MousePointer(), 0);
    }

    void dropsOntoTheFolderList() {
        FolderTree tree;
        QVERIFY(tree.make({"D/a.mp3", "E/b.mp3", "file.mp3"}));
        Lists l;
        const std::unique_ptr<QMimeData> data(
            localFiles({tree.path("D"), tree.path("file.mp3"), tree.path("E")}));
        QVERIFY(l.drop(l.folders, data.get()));
        QCOMPARE(l.w.folderList(), QStringList({tree.folder("D"), tree.folder("E")}));
        QCOMPARE(l.w.playList(), QStringList({tree.path("D/a.mp3"), tree.path("E/b.mp3")}));
        QVERIFY(l.w.fileList().isEmpty());
    }

    void refusedDrops_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("text") << "/music/a.mp3" << QStringList();
        QTest::newRow("web address") << "" << QStringList{"https://example.com/a.mp3"};
        QTest::newRow("a web address among files")
            << "" << QStringList{"file:///tmp", "https://example.com/a.mp3"};
    }
    void refusedDrops() {
        QFETCH(QString, text);
        QFETCH(QStringList, urls);
        Lists l;
        for (EntryListView* view : {&l.files, &l.folders}) {
            QMimeData data;
            if (!text.isEmpty()) {
                data.setText(text);
            }
            if (!urls.isEmpty()) {
                data.setUrls(QUrl::fromStringList(urls));
            }
            QVERIFY(!l.drop(*view, &data));
        }
        QVERIFY(l.w.fileList().isEmpty());
        QVERIFY(l.w.folderList().isEmpty());
    }

    void dragSwaps_data() {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<QList<int>>("order"); // the entries' original numbers, top to bottom
        QTest::addColumn<int>("selected");
        QTest::newRow("one jump exchanges, the entries between stay")
            << 2 << QList<int>{5} << QList<int>{1, 5, 3, 4, 2, 6} << 5;
        QTest::newRow("one step at a time carries the entry along")
            << 2 << QList<int>{3, 4, 5} << QList<int>{1, 3, 4, 5, 2, 6} << 5;
        QTest::newRow("back and forth") << 4 << QList<int>{3, 4} << QList<int>{1, 2, 3, 4, 5, 6} << 4;
        QTest::newRow("over itself") << 3 << QList<int>{3} << QList<int>{1, 2, 3, 4, 5, 6} << 3;
    }
    void dragSwaps() {
        QFETCH(int, pressed);
        QFETCH(QList<int>, moves);
        QFETCH(QList<int>, order);
        QFETCH(int, selected);
        Lists l;
        const QStringList texts = numbered(6);
        l.w.form->ListView1->addAll(texts);
        l.w.form->ListView2->add(Stale);
        l.press(l.files, pressed);
        for (const int position : moves) {
            l.moveTo(l.files, position);
        }
        QStringList expected;
        for (const int number : order) {
            expected << texts.at(number - 1);
        }
        QCOMPARE(l.w.fileList(), expected);
        QCOMPARE(l.w.form->ListView1->selectedPosition(), qsizetype(selected));
        QCOMPARE(l.w.playList(), QStringList{Stale}); // swaps never rebuild
        // After the button is released, moves swap nothing.
        l.release(l.files, selected);
        l.moveTo(l.files, 1);
        QCOMPARE(l.w.fileList(), expected);
    }

    void entriesWithTheSameTextNeverSwap() {
        Lists l;
        l.w.form->ListView1->addAll({"/a.mp3", "/same.mp3", "/same.mp3"});
        l.press(l.files, 2);
        l.moveTo(l.files, 3);
        QCOMPARE(l.w.form->ListView1->selectedPosition(), qsizetype(2));
        l.moveTo(l.files, 1);
        QCOMPARE(l.w.fileList(), QStringList({"/same.mp3", "/a.mp3", "/same.mp3"}));
    }

    void dragPointer() {
        FolderTree folder;
        Lists plain;
        plain.w.form->ListView1->addAll(numbered(3));
        plain.press(plain.files, 1);
        // Without drag.ico beside the program, the system's move pointer.
        QCOMPARE(plain.files.viewport()->cursor().shape(), Qt::DragMoveCursor);
        plain.release(plain.files, 1);
        QCOMPARE(plain.files.viewport()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!plain.w.form->findChild<ListInteraction*>()->dragActive());

        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        QVERIFY(icon.save(folder.path("drag.ico"), "ICO"));
        Lists withIcon;
        withIcon.w.form.reset();
        withIcon.w.form = std::make_unique<Form1>(Form1::Services{
            withIcon.w.prompts, withIcon.w.opener, withIcon.w.settings, [] { return 0.5; }, folder.root()});
        withIcon.w.form->ListView1->addAll(numbered(3));
        withIcon.w.form->show();
        EntryListView& files = *withIcon.w.form->ListView1View;
        withIcon.mouse(files, QEvent::MouseButtonPress, withIcon.centre(files, 2));
        QCOMPARE(files.viewport()->cursor().shape(), Qt::BitmapCursor);
    }

    void autoScroll_data() {
        QTest::addColumn<int>("screenRow");
        QTest::addColumn<int>("top");      // entry shown at the top before the drag; 0: the last page
        QTest::addColumn<int>("pressed");  // offset from the top entry
        QTest::addColumn<int>("target");   // offset from the top entry; -1: the last visible one
        QTest::addColumn<int>("revealed"); // offset from the target of the entry scrolled into view; 0: none
        QTest::newRow("row 304 onto entry 1") << 304 << 1 << 1 << 0 << 0;
        QTest::newRow("row 304 onto entry 10") << 304 << 10 << 1 << 0 << -1;
        QTest::newRow("row 305") << 305 << 10 << 1 << 0 << 0;
        QTest::newRow("row 364") << 364 << 10 << 0 << -1 << 0;
        QTest::newRow("row 365") << 365 << 10 << 0 << -1 << 1;
        QTest::newRow("row 365 onto the last entry") << 365 << 0 << 0 << -1 << 0;
    }
    void autoScroll() {
        QFETCH(int, screenRow);
        QFETCH(int, top);
        QFETCH(int, pressed);
        QFETCH(int, target);
        QFETCH(int, revealed);
        Lists l;
        EntryListModel& model = *l.w.form->ListView1;
        model.addAll(numbered(40));
        const int rowHeight = l.files.visualRect(model.index(0, 0)).height();
        const int visible = l.files.viewport()->height() / rowHeight;
        const int first = top > 0 ? top : 40 - visible + 1;
        l.files.scrollTo(model.index(first - 1, 0), QAbstractItemView::PositionAtTop);
        const int targetPosition = target >= 0 ? first + target : first + visible - 1;
        QCursor::setPos(100, screenRow);
        QCOMPARE(QCursor::pos().y(), screenRow);

        const int scrolledBefore = l.files.verticalScrollBar()->value();
        l.press(l.files, first + pressed);
        l.moveTo(l.files, targetPosition);
        QCOMPARE(model.selectedPosition(), qsizetype(targetPosition));
        if (revealed == 0) {
            QCOMPARE(l.files.verticalScrollBar()->value(), scrolledBefore);
        } else {
            const QRect shown = l.files.visualRect(model.index(targetPosition + revealed - 1, 0));
            QVERIFY(l.files.viewport()->rect().contains(shown));
        }
    }

    void clickAsksForStartStop() {
        Lists l;
        QSignalSpy startStop(l.w.form.get(), &Form1::startStopRequested);
        l.click(l.files, 1); // an empty list: nothing
        QCOMPARE(startStop.count(), 0);
        l.w.form->ListView1->addAll(numbered(4));
        l.w.form->KeepSelection = false;
        l.click(l.files, 3);
        QCOMPARE(startStop.count(), 1);
        QVERIFY(l.w.form->KeepSelection);
        QCOMPARE(l.w.form->ClickedIndex, qsizetype(3));
    }

    void doubleClickRemovesAFileEntry() {
        Lists l;
        l.w.form->ListView1->addAll(numbered(3));
        l.w.form->ListView2->add(Stale);
        QSignalSpy startStop(l.w.form.get(), &Form1::startStopRequested);
        l.doubleClick(l.files, 2);
        QCOMPARE(l.w.fileList(), QStringList({"/music/1.mp3", "/music/3.mp3"}));
        QCOMPARE(l.w.playList(), QStringList{Stale});
        QCOMPARE(startStop.count(), 1); // the first click of the two
        // The Delete key does nothing on the file list.
        l.click(l.files, 1);
        l.key(l.files, Qt::Key_Delete);
        QCOMPARE(l.w.fileList().size(), 2);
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
        Lists l;
        l.w.form->ListView3->addAll({tree.folder("A"), tree.folder("B")});
        l.click(l.folders, 1);
        byKey ? l.key(l.folders, Qt::Key_Delete) : l.doubleClick(l.folders, 1);
        QCOMPARE(l.w.folderList(), QStringList{tree.folder("B")});
        QCOMPARE(l.w.playList(), QStringList{tree.path("B/b.mp3")});
    }

    void nothingIsRemovedWhileBusy() {
        Lists l;
        l.w.form->ListView1->addAll(numbered(2));
        l.w.form->ListView3->addAll({"/gone-a/", "/gone-b/"});
        l.click(l.files, 1);
        l.click(l.folders, 1);
        l.w.form->setMousePointer(Form1::BusyPointer);
        l.mouse(l.files, QEvent::MouseButtonDblClick, l.centre(l.files, 1));
        QCOMPARE(l.w.fileList().size(), 2);
        l.w.form->setMousePointer(Form1::BusyPointer);
        l.key(l.folders, Qt::Key_Delete);
        QCOMPARE(l.w.folderList().size(), 2);
        l.w.form->setMousePointer(Form1::BusyPointer);
        l.mouse(l.folders, QEvent::MouseButtonDblClick, l.centre(l.folders, 1));
        QCOMPARE(l.w.folderList().size(), 2);
    }

    void theDraggedEntryIsGone() {
        Lists l;
        l.w.form->ListView1->addAll(numbered(3));
        l.press(l.files, 2);
        l.w.form->ListView1->remove(2);
        l.moveTo(l.files, 1);
        QCOMPARE(l.w.fileList(), QStringList({"/music/1.mp3", "/music/3.mp3"}));
        QVERIFY(l.w.prompts.boxes.isEmpty());
    }

    void theScrollRuleAsAFunction() {
        QCOMPARE(ListInteraction::entryToReveal(0, 1, 5), qsizetype(0));
        QCOMPARE(ListInteraction::entryToReveal(304, 2, 5), qsizetype(1));
        QCOMPARE(ListInteraction::entryToReveal(365, 4, 5), qsizetype(5));
        QCOMPARE(ListInteraction::entryToReveal(365, 5, 5), qsizetype(0));
    }
};

QTEST_MAIN(TestListInteraction)
#include "tst_listinteraction.moc"
