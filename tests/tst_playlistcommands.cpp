// The commands that add to and clear the lists, through the recorded dialogs.

#include "support/foldertree.h"
#include "support/testwindow.h"

#include <QPushButton>
#include <QTest>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::TestWindow;

namespace {

const QString Stale = QStringLiteral("stale play-list entry");
const QString FolderTitle = QStringLiteral("Please select folder:");

// A play list that only a rebuild empties, to see whether a command rebuilt it.
void markPlayList(TestWindow& w) {
    w.form->ListView2->clear();
    w.form->ListView2->add(Stale);
}

bool rebuilt(const TestWindow& w) {
    return !w.playList().contains(Stale);
}

} // namespace

class TestPlaylistCommands : public QObject {
    Q_OBJECT

private slots:
    void cancelledDialogs_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("rebuilds");
        QTest::newRow("Add MP3 File(s)") << "PushButton5" << false;
        QTest::newRow("Add All MP3 File(s) In Folder") << "PushButton2" << false;
        QTest::newRow("Add Folder(s)") << "PushButton15" << true;
        QTest::newRow("Add All Subfolders In Folder") << "PushButton21" << true;
    }
    void cancelledDialogs() {
        QFETCH(QString, button);
        QFETCH(bool, rebuilds);
        TestWindow w;
        markPlayList(w);
        w.form->findChild<QPushButton*>(button)->click();
        QCOMPARE(w.prompts.fileDialogs.size() + w.prompts.folderDialogs.size(), 1);
        QVERIFY(w.fileList().isEmpty());
        QVERIFY(w.folderList().isEmpty());
        QCOMPARE(rebuilt(w), rebuilds);
        QCOMPARE(w.stored(SettingsKeys::LastFolder), QStringLiteral("<absent>"));
        QCOMPARE(w.stored(SettingsKeys::LastFolderDot), QStringLiteral("<absent>"));
        QCOMPARE(w.form->MousePointer(), 0);
        QVERIFY(w.prompts.boxes.isEmpty());
    }

    void addFiles_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("one file, as returned")
            << QStringList{"/music/odd ; name | x.mp3"} << QStringList{"/music/odd ; name | x.mp3"};
        QTest::newRow("three files in the root")
            << QStringList{"//a.mp3", "/b.mp3", "/c c.mp3"} << QStringList{"/a.mp3", "/b.mp3", "/c c.mp3"};
    }
    void addFiles() {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, added);
        TestWindow w;
        w.form->ListView1->add(QStringLiteral("/already/there.mp3"));
        markPlayList(w);
        w.prompts.fileAnswers.enqueue(chosen);
        w.form->PushButton5->click();
        QCOMPARE(w.prompts.fileDialogs.value(0),
                 QStringList(
                     {"Add File(s) - Hold Ctrl or Shift to select multiple files", "", "MP3 Files (*.mp3)"}));
        QCOMPARE(w.fileList(), QStringList{"/already/there.mp3"} + added);
        QCOMPARE(w.playList(), w.fileList());
    }

    void addAllFilesInFolder() {
        FolderTree tree;
        QVERIFY(tree.make({"M/b.mp3", "M/a.MP3", "M/~a.mp3", "M/.h.mp3", "M/cover.jpg", "M/X/d.mp3",
                           "M/Y/e.mp3", "M/X/Z/f.mp3", "M/.cache/g.mp3"}));
        TestWindow w;
        w.settings.write(QLatin1String(SettingsKeys::LastFolder), QStringLiteral("/start/here"));
        w.prompts.folderAnswers.enqueue(tree.path("M"));
        w.form->PushButton2->click();

        QCOMPARE(w.prompts.folderDialogs.value(0), QStringList({FolderTitle, "/start/here"}));
        const QStringList expected = {tree.path("M/a.MP3"), tree.path("M/b.mp3"), tree.path("M/X/d.mp3"),
                                      tree.path("M/Y/e.mp3"), tree.path("M/X/Z/f.mp3")};
        QCOMPARE(w.fileList(), expected);
        QCOMPARE(w.playList(), expected);
        QCOMPARE(w.form->MousePointer(), 0);
        // The folder opens the next dialog of this command, also after a restart.
        QCOMPARE(SettingsStore().read(QLatin1String(SettingsKeys::LastFolder), QString()), tree.path("M"));
        w.form->PushButton2->click();
        QCOMPARE(w.prompts.folderDialogs.value(1), QStringList({FolderTitle, tree.path("M")}));
    }

    void addFolderTwice() {
        FolderTree tree;
        QVERIFY(tree.make({"M/a.mp3"}));
        TestWindow w;
        w.prompts.folderAnswers.enqueue(tree.path("M"));
        w.prompts.folderAnswers.enqueue(tree.path("M"));
        w.form->PushButton15->click();
        w.form->PushButton15->click();
        QCOMPARE(w.folderList(), QStringList({tree.folder("M"), tree.folder("M")}));
        QCOMPARE(w.playList(), QStringList({tree.path("M/a.mp3"), tree.path("M/a.mp3")}));
        QCOMPARE(w.prompts.folderDialogs.value(0), QStringList({FolderTitle, ""}));
        QCOMPARE(w.prompts.folderDialogs.value(1), QStringList({FolderTitle, tree.path("M")}));
        QCOMPARE(w.form->MousePointer(), 0);
    }

    void addFolderAndAllItsSubfolders() {
        FolderTree tree;
        QVERIFY(tree.make({"M/m.mp3", "M/R/r.mp3", "M/S/T/t.mp3", "M/.hidden/h.mp3"}));
        TestWindow w;
        w.prompts.folderAnswers.enqueue(tree.path("M"));
        w.form->PushButton21->click();
        QCOMPARE(w.folderList(), QStringList({tree.folder("M"), tree.folder("M/R"), tree.folder("M/S"),
                                              tree.folder("M/S/T")}));
        // Each listed folder is scanned with its sub-folders: the deeper files come more than once.
        QCOMPARE(w.playList(),
                 QStringList({tree.path("M/m.mp3"), tree.path("M/R/r.mp3"), tree.path("M/S/T/t.mp3"),
                              tree.path("M/R/r.mp3"), tree.path("M/S/T/t.mp3"), tree.path("M/S/T/t.mp3")}));
        QCOMPARE(w.stored(SettingsKeys::LastFolderDot), tree.path("M"));
        QCOMPARE(w.form->MousePointer(), 0);
    }

    void clearLists() {
        FolderTree tree;
        QVERIFY(tree.make({"M/a.mp3"}));
        TestWindow w;
        w.form->ListView1->add(QStringLiteral("/x.mp3"));
        w.form->ListView3->add(tree.folder("M"));
        w.form->PushButton11->click();
        QVERIFY(w.fileList().isEmpty());
        QCOMPARE(w.playList(), QStringList({tree.path("M/a.mp3")}));
        w.form->PushButton10->click();
        QVERIFY(w.folderList().isEmpty());
        QVERIFY(w.playList().isEmpty());
        // "Load Sample/Example Files" ends with a rebuild as well.
        markPlayList(w);
        w.form->PushButton3->click();
        QVERIFY(rebuilt(w));
    }

    void clearingTheFileListDuringAScanKeepsIt() {
        FolderTree tree;
        QVERIFY(tree.make({"M/a.mp3", "M/sub/b.mp3"}));
        TestWindow w;
        w.form->ListView1->add(QStringLiteral("/x.mp3"));
        w.prompts.folderAnswers.enqueue(tree.path("M"));
        // Pressed while "Add All MP3 File(s) In Folder" scans (busy pointer shown).
        bool busy = false;
        QMetaObject::invokeMethod(
            w.form.get(),
            [&] {
                busy = w.form->isBusy();
                w.form->PushButton11->click();
            },
            Qt::QueuedConnection);
        w.form->PushButton2->click();
        QVERIFY(busy);
        QCOMPARE(w.fileList(), QStringList({"/x.mp3", tree.path("M/a.mp3"), tree.path("M/sub/b.mp3")}));
        QCOMPARE(w.playList(), w.fileList());
    }

    void clearingTheFolderListDuringARebuild() {
        FolderTree tree;
        QVERIFY(tree.make({"M/a.mp3", "M/sub/b.mp3", "N/c.mp3"}));
        TestWindow w;
        // The list shrinks under the rebuild before it reaches its second entry.
        w.form->ListView3->addAll({tree.folder("M"), tree.folder("N")});
        QMetaObject::invokeMethod(
            w.form.get(), [&] { w.form->PushButton10->click(); }, Qt::QueuedConnection);
        w.form->CorrelateListviewsWrapper();
        QVERIFY(w.folderList().isEmpty());
        QVERIFY(w.playList().isEmpty());
        QVERIFY(w.prompts.boxes.isEmpty());
    }
};

QTEST_MAIN(TestPlaylistCommands)
#include "tst_playlistcommands.moc"
