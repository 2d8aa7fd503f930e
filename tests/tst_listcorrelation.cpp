// The play-list rebuild: its order and rules on real folder trees, the play list while a
// rebuild runs, a rebuild asked for while one runs, and failures inside it.

#include "core/commandqueue.h"
#include "core/errorreport.h"
#include "core/lists/backgroundjobs.h"
#include "core/lists/playlist.h"
#include "core/messenger.h"
#include "support/foldertree.h"
#include "support/programfixture.h"
#include "support/recordingprompts.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::ProgramFixture;
using Testing::RecordingPrompts;

namespace {

// The lists and their rebuild on worker threads, with the error report shown through the
// prompts recorder.
struct Rebuilds {
    RecordingPrompts prompts;
    Messenger messenger{prompts};
    ErrorReport report{messenger};
    CommandQueue commands{messenger};
    BackgroundJobs jobs{commands, report};
    Playlist lists{jobs};

    // Asks for a rebuild and waits until the play list holds its result.
    bool rebuild() {
        QSignalSpy done(&lists, &Playlist::rebuilt);
        lists.CorrelateListviewsWrapper();
        return done.wait(20000);
    }
    QStringList playList() const { return lists.playList().entries(); }
};

// A folder nested so deep under `root` that its path is just short enough to open, with files
// made relative to it (their full paths may be longer than the system takes in one piece).
// Removed the same way, level by level, when it goes.
class DeepFolder {
public:
    explicit DeepFolder(const QString& root)
        : m_path(root) {
        while (m_path.size() < 3900) {
            m_path += QLatin1Char('/') + Level;
            ++m_levels;
        }
        m_made = QDir().mkpath(m_path);
    }
    ~DeepFolder() {
        QList<int> folders{::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        for (const QByteArray& name : std::as_const(m_files)) {
            ::unlinkat(folders.last(), name.constData(), 0);
        }
        ::close(folders.last());
        QString parent = m_path;
        for (int level = 0; level < m_levels; ++level) {
            parent.chop(Level.size() + 1);
            const int fd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::unlinkat(fd, QFile::encodeName(Level).constData(), AT_REMOVEDIR);
            ::close(fd);
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool made() const { return m_made; }
    const QString& path() const { return m_path; }

    bool makeFile(const QByteArray& name) {
        const int folder = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            return false;
        }
        const int file = ::openat(folder, name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        const bool made = file >= 0 && ::close(file) == 0;
        ::close(folder);
        if (made) {
            m_files.append(name);
        }
        return made;
    }

private:
    inline static const QString Level = QString(200, QLatin1Char('d'));
    QString m_path;
    int m_levels = 0;
    bool m_made = false;
    QList<QByteArray> m_files;
};

} // namespace

class TestListCorrelation : public QObject {
    Q_OBJECT

private slots:
    void fileListFirstThenEachFolderLevelByLevel() {
        FolderTree tree;
        QVERIFY(tree.make({"F/b.mp3", "F/a.mp3", "F/~temp.mp3", "F/C.MP3", "F/d.wav", "F/.hidden.mp3",
                           "F/sub/e.mp3", "F/sub/deeper/f.mp3", "F/sub2/g.mp3", "F/.git/h.mp3", "G/x.mp3"}));
        Rebuilds r;
        // An entry whose file is gone from a folder that is there is copied; one on a drive that is
        // not there (its folder is missing too) waits, left out.
        r.lists.files().addAll(
            {QStringLiteral("/gone/song.mp3"), tree.path("G/gone.mp3"), tree.path("G/x.mp3")});
        r.lists.folders().addAll({tree.folder("F"), tree.folder("G"), tree.folder("F")});
        QVERIFY(r.rebuild());

        const QStringList folderF = {tree.path("F/a.mp3"),      tree.path("F/b.mp3"),
                                     tree.path("F/C.MP3"),      tree.path("F/sub/e.mp3"),
                                     tree.path("F/sub2/g.mp3"), tree.path("F/sub/deeper/f.mp3")};
        // File-list entries unchanged; a folder listed twice contributes twice.
        QCOMPARE(r.playList(), QStringList({tree.path("G/gone.mp3"), tree.path("G/x.mp3")}) + folderF +
                                   QStringList({tree.path("G/x.mp3")}) + folderF);
        QCOMPARE(r.lists.playList().selectedPosition(), qsizetype(1));
        QVERIFY(!r.jobs.isBusy());
        QVERIFY(r.prompts.boxes.isEmpty());
    }

    void oddFileNames() {
        FolderTree tree;
        const QString longName =
            QStringLiteral("long") + QString(200, QLatin1Char('x')) + QStringLiteral(".mp3");
        QVERIFY(tree.make({"O/a b ; c | d.mp3", "O/line\nbreak.mp3", "O/" + longName}));
        // A name the encoding cannot carry has no path that leads back to it: left out, quietly.
        QVERIFY(tree.makeRawFile("O/bad\xff.mp3"));
        Rebuilds r;
        r.lists.folders().add(tree.folder("O"));
        QVERIFY(r.rebuild());
        QCOMPARE(r.playList(), QStringList({tree.path("O/a b ; c | d.mp3"), tree.path("O/line\nbreak.mp3"),
                                            tree.path("O/" + longName)}));
        QVERIFY(r.prompts.boxes.isEmpty());
        ::unlink((QFile::encodeName(tree.root()) + "/O/bad\xff.mp3").constData());
    }

    void foldersThatGiveNothing_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("vanished folder") << "missing/";
        QTest::newRow("a file") << "song.mp3";
        QTest::newRow("empty entry") << "";
    }
    void foldersThatGiveNothing() {
        QFETCH(QString, entry);
        FolderTree tree;
        QVERIFY(tree.make({"song.mp3"}));
        Rebuilds r;
        r.lists.folders().add(entry.isEmpty() ? entry : tree.path(entry));
        QVERIFY(r.rebuild());
        QVERIFY(r.playList().isEmpty());
        QCOMPARE(r.lists.playList().selectedPosition(), qsizetype(0));
        QVERIFY(r.prompts.boxes.isEmpty());
    }

    // The play list is never half-built: it keeps its entries (and its current entry) while the
    // rebuild runs, then takes the new ones in one go, with the first entry current.
    void thePlayListKeepsItsEntriesUntilTheNewOnesAreReady() {
        FolderTree tree;
        QVERIFY(tree.make({"M/", "N/d.mp3"}));
        ProgramFixture f;
        const QStringList tones = Testing::makeTones(tree.path("M"), {"a", "b", "c"}, 30);
        QVERIFY(!tones.isEmpty());
        f.storeSession(tones, {}, {{SettingsKeys::Option1, "0"}, {SettingsKeys::Option2, "1"}});
        QVERIFY(f.start());
        QCOMPARE(f.playList().entries(), tones);
        QCOMPARE(f.playList().selectedPosition(), qsizetype(1));

        // Playing in order moves the current entry on.
        f.click(f.window().PushButton1);
        QVERIFY(f.waitHeard(QStringLiteral("a.mp3")));
        f.click(f.window().PushButton7);
        QVERIFY(f.waitHeard(QStringLiteral("b.mp3")));
        QCOMPARE(f.playList().selectedPosition(), qsizetype(2));

        QSignalSpy edits(&f.playList(), &EntryListModel::edited);
        QSignalSpy rebuilt(&f.core().lists(), &Playlist::rebuilt);
        f.prompts.folderAnswers.enqueue(tree.path("N"));
        f.click(f.window().PushButton15); // Add Folder(s)
        QVERIFY(f.core().lists().isRebuilding());
        QCOMPARE(f.playList().entries(), tones);
        QCOMPARE(f.playList().selectedPosition(), qsizetype(2));

        QVERIFY(rebuilt.wait(20000));
        QCOMPARE(f.playList().entries(), tones + QStringList{tree.path("N/d.mp3")});
        QCOMPARE(edits.count(), 1);
        QCOMPARE(f.playList().selectedPosition(), qsizetype(1));
        QCOMPARE(f.playList().selectedBy(), EntryListModel::SelectedBy::Program);
        QVERIFY(f.prompts.boxes.isEmpty());
    }

    void aRebuildAskedForDuringARebuildRunsOnceAfterIt() {
        FolderTree tree;
        QVERIFY(tree.make({"one/a.mp3", "one/sub/b.mp3", "two/c.mp3"}));
        Rebuilds r;
        r.lists.folders().add(tree.folder("one"));
        QList<QStringList> results;
        connect(&r.lists, &Playlist::rebuilt, this, [&] { results.append(r.playList()); });

        r.lists.CorrelateListviewsWrapper();
        QVERIFY(r.lists.isRebuilding());
        // The lists change under the running rebuild and a rebuild is asked for, twice.
        r.lists.folders().clear();
        r.lists.folders().add(tree.folder("two"));
        r.lists.CorrelateListviewsWrapper();
        r.lists.files().add(QStringLiteral("/x.mp3"));
        r.lists.CorrelateListviewsWrapper();
        QVERIFY(r.playList().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(!r.lists.isRebuilding(), 20000);
        // The first rebuild gives what the lists held when it began; the one after it has the last word.
        QCOMPARE(results, QList<QStringList>({{tree.path("one/a.mp3"), tree.path("one/sub/b.mp3")},
                                              {QStringLiteral("/x.mp3"), tree.path("two/c.mp3")}}));
        QVERIFY(!r.jobs.isBusy());
        QCOMPARE(r.playList(), QStringList({QStringLiteral("/x.mp3"), tree.path("two/c.mp3")}));
        QVERIFY(r.prompts.boxes.isEmpty());
    }

    // A hidden file whose full path is longer than the system takes: its attribute test fails.
    // The failure is shown with the rebuild's path and step, and the rebuild goes on.
    void aFailureInsideIsReportedAndTheRebuildGoesOn() {
        FolderTree tree;
        QVERIFY(tree.make({"A/a.mp3"}));
        DeepFolder deep(tree.root());
        QVERIFY(deep.made());
        QVERIFY(deep.makeFile("z.mp3"));
        QVERIFY(deep.makeFile("." + QByteArray(240, 'h') + ".mp3"));

        Rebuilds r;
        r.lists.folders().addAll({deep.path() + QLatin1Char('/'), tree.folder("A")});
        QVERIFY(r.rebuild());
        QCOMPARE(r.playList(), QStringList({deep.path() + QStringLiteral("/z.mp3"), tree.path("A/a.mp3")}));
        QTRY_COMPARE_WITH_TIMEOUT(r.prompts.boxes.size(), 1, 10000);
        QCOMPARE(r.prompts.boxes[0].title, QStringLiteral("Application Error"));
        const QString text = r.prompts.boxes[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("File not found: ")), qPrintable(text));
        QVERIFY2(text.contains(
                     QStringLiteral("\r\nin Cuereel2021/08/31.Main.CorrelateListviewsWrapper at line 142")),
                 qPrintable(text));
    }
};

QTEST_MAIN(TestListCorrelation)
#include "tst_listcorrelation.moc"
