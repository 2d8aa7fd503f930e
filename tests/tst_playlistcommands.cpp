// The commands that fill and empty the lists, through the real window: its buttons clicked,
// its dialogs answered through the prompts recorder, files and folders dropped on its lists.

#include "support/stalledfolder.h"
#include "support/drops.h"
#include "support/foldertree.h"
#include "support/programfixture.h"
#include "core/lists/handedpaths.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::ProgramFixture;
using Testing::StalledFolder;

namespace {

const QString FolderTitle = QStringLiteral("Please select folder:");
const QString Absent = QStringLiteral("<absent>");

struct Session : ProgramFixture {
    QPushButton* button(const QString& name) { return window().findChild<QPushButton*>(name); }
    // Hands `given` over as a later start does, and waits until the play list is rebuilt.
    bool handOver(const QStringList& given) {
        QSignalSpy rebuilt(&core().lists(), &Playlist::rebuilt);
        program->open(given, false, true);
        return rebuilt.wait(20000) && waitIdle();
    }
};

QStringList under(const FolderTree& tree, const QStringList& relative) {
    QStringList paths;
    for (const QString& path : relative) {
        paths.append(tree.path(path));
    }
    return paths;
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
        Session p;
        QVERIFY(p.start());
        p.click(p.button(button));
        QCOMPARE(p.prompts.fileDialogs.size() + p.prompts.folderDialogs.size(), 1);
        QCOMPARE(p.core().lists().isRebuilding(), rebuilds);
        QVERIFY(p.waitIdle());
        QVERIFY(p.files().isEmpty());
        QVERIFY(p.folders().isEmpty());
        QCOMPARE(p.stored(SettingsKeys::LastFolder), Absent);
        QCOMPARE(p.stored(SettingsKeys::LastFolderDot), Absent);
        QVERIFY(p.prompts.boxes.isEmpty());
    }

    void addFiles_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("one file, as the dialog gives it")
            << QStringList{"/music//odd ; name | x.mp3"} << QStringList{"/music//odd ; name | x.mp3"};
        QTest::newRow("three files in the root, normalised")
            << QStringList{"//a.mp3", "/b.mp3", "/c c.mp3"} << QStringList{"/a.mp3", "/b.mp3", "/c c.mp3"};
    }
    void addFiles() {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, added);
        FolderTree tree;
        QVERIFY(tree.make({"there.mp3"}));
        Session p;
        p.storeSession({tree.path("there.mp3")});
        QVERIFY(p.start());
        p.prompts.fileAnswers.enqueue(chosen);
        p.click(p.window().PushButton5);
        QCOMPARE(p.prompts.fileDialogs.value(0),
                 QStringList(
                     {"Add File(s) - Hold Ctrl or Shift to select multiple files", "", "MP3 Files (*.mp3)"}));
        QVERIFY(p.core().lists().isRebuilding());
        QVERIFY(p.waitIdle());
        QCOMPARE(p.files().entries(), QStringList{tree.path("there.mp3")} + added);
        // The play list takes them, but for those on a drive that is not there (no such folder).
        QStringList playable;
        for (const QString& path : p.files().entries()) {
            if (QFileInfo(path).dir().exists()) {
                playable.append(path);
            }
        }
        QCOMPARE(p.playList().entries(), playable);
    }

    // What a later start or another program hands over: only plain local paths and file:
    // addresses of files and folders that are there join the lists; everything else is
    // refused, and one note on the status line counts and names what was.
    void handedOverTextsAreChecked() {
        FolderTree tree;
        QVERIFY(tree.make({"a.mp3", "b b.mp3", "Album/c.mp3"}));
        QVERIFY(tree.makeRawFile("latin\xe9\xff.mp3"));
        QCOMPARE(::mkfifo(QFile::encodeName(tree.path("fifo.mp3")).constData(), 0600), 0);
        Session p;
        QVERIFY(p.start());
        const QString url = QUrl::fromLocalFile(tree.path("b b.mp3")).toString(QUrl::FullyEncoded);
        const QStringList refused{"a.mp3",
                                  "",
                                  "   ",
                                  "file://elsewhere" + tree.path("a.mp3"),
                                  "https://example.org/a.mp3",
                                  tree.path("Album/../a.mp3"),
                                  tree.root() + "//a.mp3",
                                  tree.path("missing.mp3"),
                                  tree.path("fifo.mp3"),
                                  "/" + QString(5000, QLatin1Char('x')),
                                  QFile::decodeName(QFile::encodeName(tree.root()) + "/latin\xe9\xff.mp3")};
        QVERIFY(p.handOver(QStringList{tree.path("a.mp3"), url, tree.path("Album")} + refused));
        QCOMPARE(p.files().entries(), QStringList({tree.path("a.mp3"), tree.path("b b.mp3")}));
        QCOMPARE(p.folders().entries(), QStringList({tree.folder("Album")}));
        const QString note = p.core().messenger().statusText();
        QVERIFY2(
            note.startsWith(
                QStringLiteral("%1 were not added: \u201ca.mp3\u201d (not a full path").arg(refused.size())),
            qPrintable(note));
        QVERIFY(p.prompts.boxes.isEmpty());

        // Each refused with its own reason, the name that is not UTF-8 shown as it is on the disk.
        const QList<std::pair<QString, QString>> reasons{
            {refused[3], "not the address of a file on this computer"},
            {refused[4], "not a full path"},
            {refused[5], "not a plain path"},
            {refused[6], "not a plain path"},
            {refused[7], "there is no such file or folder"},
            {refused[8], "neither a file nor a folder"},
            {refused[9], "longer than a path can be"},
            {refused[10], tree.root() + "/latin\\xE9\\xFF.mp3\u201d was not added: its name is not UTF-8"},
        };
        for (const auto& [given, why] : reasons) {
            QVERIFY(p.handOver({given}));
            QVERIFY2(p.core().messenger().statusText().contains(why),
                     qPrintable(p.core().messenger().statusText()));
        }
        QCOMPARE(p.files().count(), 2);
        QCOMPARE(p.folders().count(), 1);
    }

    void aHandOverIsBounded() {
        FolderTree tree;
        QVERIFY(tree.make({"a.mp3"}));
        Session p;
        QVERIFY(p.start());
        QVERIFY(p.handOver(QStringList(HandedPaths::MostPaths + 5, tree.path("a.mp3"))));
        QCOMPARE(p.files().count(), HandedPaths::MostPaths);
        QVERIFY(p.core().messenger().statusText().contains(QStringLiteral("5 more were not read")));
    }

    // A file whose name is not UTF-8, chosen in the file dialog (which gives it with U+FFFD in
    // place of those bytes), is not added under a name that is not its own; the note names it.
    // Refused together with another, both are named.
    void namesThatAreNotUtf8AreRefused() {
        FolderTree tree;
        QVERIFY(tree.make({"good.mp3"}));
        QVERIFY(tree.makeRawFile("latin\xe9\xff.mp3"));
        QVERIFY(tree.makeRawFile("caf\xe9.mp3"));
        Session p;
        QVERIFY(p.start());
        const auto lossy = [&](const QByteArray& name) {
            return QFile::decodeName(QFile::encodeName(tree.root()) + "/" + name);
        };
        p.prompts.fileAnswers.enqueue(
            {tree.path("good.mp3"), lossy("latin\xe9\xff.mp3"), lossy("caf\xe9.mp3")});
        p.click(p.window().PushButton5);
        QVERIFY(p.waitIdle());
        QCOMPARE(p.files().entries(), QStringList({tree.path("good.mp3")}));
        const QString note = p.core().messenger().statusText();
        QVERIFY2(note.contains(QStringLiteral("latin\\xE9\\xFF.mp3")) &&
                     note.contains(QStringLiteral("caf\\xE9.mp3")),
                 qPrintable(note));
        QVERIFY(p.prompts.boxes.isEmpty());
    }

    void addAllFilesInFolder() {
        FolderTree tree;
        QVERIFY(tree.make({"M/b.mp3", "M/a.MP3", "M/~a.mp3", "M/.h.mp3", "M/cover.jpg", "M/X/d.mp3",
                           "M/Y/e.mp3", "M/X/Z/f.mp3", "M/.cache/g.mp3"}));
        Session p;
        p.storeSession({}, {}, {{SettingsKeys::LastFolder, "/start/here"}});
        QVERIFY(p.start());
        p.prompts.folderAnswers.enqueue(tree.path("M"));
        p.click(p.window().PushButton2);
        QCOMPARE(p.prompts.folderDialogs.value(0), QStringList({FolderTitle, "/start/here"}));
        // The folder is remembered as soon as it is chosen; the scan runs on.
        QCOMPARE(p.stored(SettingsKeys::LastFolder), tree.path("M"));
        QVERIFY(p.core().isBusy());
        QVERIFY(p.waitIdle());

        const QStringList expected =
            under(tree, {"M/a.MP3", "M/b.mp3", "M/X/d.mp3", "M/Y/e.mp3", "M/X/Z/f.mp3"});
        QCOMPARE(p.files().entries(), expected);
        QCOMPARE(p.playList().entries(), expected);
        QVERIFY(p.prompts.boxes.isEmpty());

        // The folder opens the next dialog of this command, also after a restart.
        p.click(p.window().PushButton2);
        QCOMPARE(p.prompts.folderDialogs.value(1), QStringList({FolderTitle, tree.path("M")}));
        p.program.reset();
        QVERIFY(p.start());
        p.click(p.window().PushButton2);
        QCOMPARE(p.prompts.folderDialogs.value(2), QStringList({FolderTitle, tree.path("M")}));
    }

    void addFolderTwice() {
        FolderTree tree;
        QVERIFY(tree.make({"M/a.mp3"}));
        Session p;
        QVERIFY(p.start());
        p.prompts.folderAnswers.enqueue(tree.path("M"));
        p.prompts.folderAnswers.enqueue(tree.path("M"));
        p.click(p.window().PushButton15);
        p.click(p.window().PushButton15);
        QVERIFY(p.waitIdle());
        QCOMPARE(p.folders().entries(), QStringList({tree.folder("M"), tree.folder("M")}));
        QCOMPARE(p.playList().entries(), under(tree, {"M/a.mp3", "M/a.mp3"}));
        QCOMPARE(p.prompts.folderDialogs.value(0), QStringList({FolderTitle, ""}));
        QCOMPARE(p.prompts.folderDialogs.value(1), QStringList({FolderTitle, tree.path("M")}));
        QCOMPARE(p.stored(SettingsKeys::LastFolderDot), tree.path("M"));
        QCOMPARE(p.stored(SettingsKeys::LastFolder), Absent);
    }

    void addFolderAndAllItsSubfolders() {
        FolderTree tree;
        QVERIFY(tree.make({"M/m.mp3", "M/R/r.mp3", "M/S/T/t.mp3", "M/.hidden/h.mp3"}));
        Session p;
        p.storeSession({}, {}, {{SettingsKeys::LastFolderDot, tree.root()}});
        QVERIFY(p.start());
        p.prompts.folderAnswers.enqueue(tree.path("M"));
        p.click(p.window().PushButton21);
        QCOMPARE(p.prompts.folderDialogs.value(0), QStringList({FolderTitle, tree.root()}));
        QVERIFY(p.waitIdle());
        QCOMPARE(p.folders().entries(), QStringList({tree.folder("M"), tree.folder("M/R"), tree.folder("M/S"),
                                                     tree.folder("M/S/T")}));
        // Each listed folder is scanned with its sub-folders: the deeper files come more than once.
        QCOMPARE(p.playList().entries(), under(tree, {"M/m.mp3", "M/R/r.mp3", "M/S/T/t.mp3", "M/R/r.mp3",
                                                      "M/S/T/t.mp3", "M/S/T/t.mp3"}));
        QCOMPARE(p.stored(SettingsKeys::LastFolderDot), tree.path("M"));
        QVERIFY(p.prompts.boxes.isEmpty());
    }

    void clearLists() {
        FolderTree tree;
        QVERIFY(tree.make({"x.mp3", "M/a.mp3"}));
        Session p;
        p.storeSession({tree.path("x.mp3")}, {tree.folder("M")});
        QVERIFY(p.start());
        QCOMPARE(p.playList().entries(), under(tree, {"x.mp3", "M/a.mp3"}));
        p.click(p.window().PushButton11);
        QVERIFY(p.waitIdle());
        QVERIFY(p.files().isEmpty());
        QCOMPARE(p.folders().entries(), QStringList{tree.folder("M")});
        QCOMPARE(p.playList().entries(), under(tree, {"M/a.mp3"}));
        p.click(p.window().PushButton10);
        QVERIFY(p.waitIdle());
        QVERIFY(p.folders().isEmpty());
        QVERIFY(p.playList().isEmpty());
    }

    void loadSampleFiles_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("as recorded at the first start") << false;
        QTest::newRow("damaged record") << true;
    }
    void loadSampleFiles() {
        QFETCH(bool, damaged);
        FolderTree program;
        QVERIFY(program.make({"Samples/a.mp3", "Samples/b.mp3"}));
        Session p;
        if (damaged) {
            p.storeSession({}, {}, {{SettingsKeys::Snapshot, QStringLiteral("\u2603")}});
        }
        QVERIFY(p.start(program.root()));
        p.click(p.window().PushButton3);
        QVERIFY(p.core().lists().isRebuilding());
        QVERIFY(p.waitIdle());
        QCOMPARE(p.prompts.boxes.size(), 1);
        if (damaged) {
            QVERIFY(p.files().isEmpty());
            QCOMPARE(p.prompts.boxes[0].title, QStringLiteral("Application Error"));
            QVERIFY2(p.prompts.boxes[0].text.contains(
                         QStringLiteral("in Cuereel2021/08/31.Form1.PushButton3_Click at line 100")),
                     qPrintable(p.prompts.boxes[0].text));
            return;
        }
        // The user is asked whether to see the folder; the recorder answers No.
        QCOMPARE(p.prompts.boxes[0].icon, Prompts::Icon::Question);
        const QStringList samples = under(program, {"Samples/a.mp3", "Samples/b.mp3"});
        QCOMPARE(p.files().entries(), samples);
        QCOMPARE(p.playList().entries(), samples);
        // A second press adds nothing that is there already.
        p.click(p.window().PushButton3);
        QVERIFY(p.waitIdle());
        QCOMPARE(p.files().entries(), samples);
    }

    void drops_data() {
        QTest::addColumn<bool>("ontoFileList");
        QTest::addColumn<QStringList>("dropped"); // in the tree, or a web address
        QTest::addColumn<QStringList>("listed");  // the list dropped on, afterwards
        QTest::addColumn<QStringList>("played");
        const QStringList fileList = {"single file.ogg", "D/a.mp3",     "D/b.txt",
                                      "D/c.jpg",         "D/sub/f.txt", "E/g.wav"};
        // A file as it is; every file of a dropped folder tree, of any type, less "~" names and
        // hidden files.
        QTest::newRow("files and folders onto the file list")
            << true << QStringList{"single file.ogg", "D", "E/"} << fileList << fileList;
        QTest::newRow("folders onto the folder list; files are passed over")
            << false << QStringList{"D", "single file.ogg", "E"} << QStringList{"D/", "E/"}
            << QStringList{"D/a.mp3"};
        QTest::newRow("a web address among files")
            << true << QStringList{"D", "https://example.com/a.mp3"} << QStringList() << QStringList();
        QTest::newRow("a web address among folders")
            << false << QStringList{"https://example.com/m/", "E"} << QStringList() << QStringList();
    }
    void drops() {
        QFETCH(bool, ontoFileList);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, played);
        FolderTree tree;
        QVERIFY(tree.make({"D/a.mp3", "D/b.txt", "D/c.jpg", "D/~d.mp3", "D/.e.mp3", "D/sub/f.txt", "E/g.wav",
                           "single file.ogg"}));
        Session p;
        QVERIFY(p.start());
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& entry : dropped) {
            urls.append(entry.startsWith(QLatin1String("https:")) ? QUrl(entry)
                                                                  : QUrl::fromLocalFile(tree.path(entry)));
        }
        data.setUrls(urls);
        EntryListView& view = ontoFileList ? *p.window().ListView1 : *p.window().ListView3;
        QCOMPARE(Testing::dropOnto(view, data), !listed.isEmpty());
        const EntryListModel& list = ontoFileList ? p.files() : p.folders();
        const EntryListModel& other = ontoFileList ? p.folders() : p.files();
        // The drop is taken once it has ended, from the event loop; a refused one posts nothing.
        QCOMPARE(p.core().isBusy(), false);
        if (!listed.isEmpty()) {
            QVERIFY(Testing::waitFor([&] { return !list.isEmpty(); }, 20000));
        }
        QVERIFY(p.waitIdle());
        QCOMPARE(list.entries(), under(tree, listed));
        QVERIFY(other.isEmpty());
        QCOMPARE(p.playList().entries(), under(tree, played));
        QVERIFY(p.prompts.boxes.isEmpty());
    }

    // The program stays busy for as long as a scan runs, whatever finishes meanwhile: the file
    // list's "Clear List" and removals wait for the list the scan is still filling. The scan is
    // held in a folder whose listing hangs until the rebuild has ended.
    void busyLastsUntilTheScanEndsThoughARebuildEndsMeanwhile() {
        FolderTree tree;
        QVERIFY(tree.make({"Library/g1/t1.mp3", "Library/g2/t2.mp3", "N/n.mp3"}));
        StalledFolder stalled(tree.path("Library/g1/stalled"));
        if (!stalled.available()) {
            QSKIP("needs root to mount a folder whose listing hangs (CI runs as root)");
        }
        const QStringList tone = Testing::makeTones(tree.root(), {"x"}, 1);
        QVERIFY(!tone.isEmpty());
        Session p;
        p.storeSession(tone);
        QVERIFY(p.start());
        QCOMPARE(p.files().entries(), tone);

        QSignalSpy rebuilt(&p.core().lists(), &Playlist::rebuilt);
        p.prompts.folderAnswers.enqueue(tree.path("Library"));
        p.click(p.window().PushButton2); // Add All MP3 File(s) In Folder: the scan runs
        QVERIFY(Testing::waitFor([&] { return stalled.held() > 0; }, 10000));
        p.prompts.folderAnswers.enqueue(tree.path("N"));
        p.click(p.window().PushButton15); // Add Folder(s): a rebuild of its own
        QVERIFY(rebuilt.wait(20000));
        QCOMPARE(p.files().entries(), tone);
        QCOMPARE(p.playList().entries(), tone + QStringList{tree.path("N/n.mp3")});

        QVERIFY(p.core().isBusy());
        QCOMPARE(p.window().cursor().shape(), Qt::WaitCursor);
        p.click(p.window().PushButton11); // Clear List
        p.doubleClickEntry(p.window().ListView1, 1);
        QCOMPARE(p.files().entries(), tone);

        stalled.release();
        QVERIFY(p.waitIdle());
        QCOMPARE(p.files().entries(),
                 tone + QStringList({tree.path("Library/g1/t1.mp3"), tree.path("Library/g2/t2.mp3")}));
        QCOMPARE(p.playList().count(), 4);
        QVERIFY(p.window().cursor().shape() != Qt::WaitCursor);
        QVERIFY(p.prompts.boxes.isEmpty());
    }
};

QTEST_MAIN(TestPlaylistCommands)
#include "tst_playlistcommands.moc"
