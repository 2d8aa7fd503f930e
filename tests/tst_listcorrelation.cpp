// The play-list rebuild: its order and rules, and a rebuild asked for while one runs.

#include "support/foldertree.h"
#include "support/testwindow.h"

#include <QLabel>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <QTest>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::TestWindow;

class TestListCorrelation : public QObject {
    Q_OBJECT

private slots:
    void fileListFirstThenEachFolderLevelByLevel() {
        FolderTree tree;
        QVERIFY(tree.make({"F/b.mp3", "F/a.mp3", "F/~temp.mp3", "F/C.MP3", "F/d.wav", "F/.hidden.mp3",
                           "F/sub/e.mp3", "F/sub/deeper/f.mp3", "F/sub2/g.mp3", "F/.git/h.mp3", "G/x.mp3"}));
        TestWindow w;
        w.form->ListView1->addAll({QStringLiteral("/gone/song.mp3"), tree.path("G/x.mp3")});
        w.form->ListView3->addAll({tree.folder("F"), tree.folder("G"), tree.folder("F")});
        w.form->ListView2->add(QStringLiteral("stale entry"));
        w.form->CorrelateListviewsWrapper();

        const QStringList folderF = {tree.path("F/a.mp3"),      tree.path("F/b.mp3"),
                                     tree.path("F/C.MP3"),      tree.path("F/sub/e.mp3"),
                                     tree.path("F/sub2/g.mp3"), tree.path("F/sub/deeper/f.mp3")};
        // File-list entries unchanged and untested; a folder listed twice contributes twice.
        QCOMPARE(w.playList(), QStringList({QStringLiteral("/gone/song.mp3"), tree.path("G/x.mp3")}) +
                                   folderF + QStringList({tree.path("G/x.mp3")}) + folderF);
        QCOMPARE(w.form->MousePointer(), 0);
        QVERIFY(w.form->StatusLine->text().isEmpty());
        QVERIFY(w.prompts.boxes.isEmpty());
    }

    void oddFileNames() {
        FolderTree tree;
        const QString longName =
            QStringLiteral("long") + QString(200, QLatin1Char('x')) + QStringLiteral(".mp3");
        QVERIFY(tree.make({"O/a b ; c | d.mp3", "O/line\nbreak.mp3", "O/" + longName}));
        // A name the encoding cannot carry has no path that leads back to it: left out, quietly.
        QVERIFY(tree.makeRawFile("O/bad\xff.mp3"));
        TestWindow w;
        w.form->ListView3->add(tree.folder("O"));
        w.form->CorrelateListviewsWrapper();
        QCOMPARE(w.playList(), QStringList({tree.path("O/a b ; c | d.mp3"), tree.path("O/line\nbreak.mp3"),
                                            tree.path("O/" + longName)}));
        QVERIFY(w.prompts.boxes.isEmpty());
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
        TestWindow w;
        w.form->ListView3->add(entry.isEmpty() ? entry : tree.path(entry));
        w.form->CorrelateListviewsWrapper();
        QVERIFY(w.playList().isEmpty());
        QVERIFY(w.prompts.boxes.isEmpty());
        QCOMPARE(w.form->MousePointer(), 0);
    }

    void aRebuildAskedForDuringARebuildRunsOnceAfterIt() {
        FolderTree tree;
        QVERIFY(tree.make({"one/a.mp3", "one/sub/b.mp3", "two/c.mp3"}));
        TestWindow w;
        w.form->ListView3->add(tree.folder("one"));
        bool busyInside = false;
        QStringList playListInside;
        // Runs while the first rebuild lets events run: a handler changes the lists and asks again.
        QMetaObject::invokeMethod(
            w.form.get(),
            [&] {
                w.form->ListView3->clear();
                w.form->ListView3->add(tree.folder("two"));
                w.form->CorrelateListviewsWrapper();
                busyInside = w.form->isBusy();
                playListInside = w.playList();
            },
            Qt::QueuedConnection);
        w.form->CorrelateListviewsWrapper();

        // The request returned at once, without a nested rebuild emptying the list under the first one.
        QVERIFY(busyInside);
        QVERIFY(playListInside.isEmpty());
        // The folder list shrank under the first rebuild: no error box; the second rebuild has the last word.
        QVERIFY(w.prompts.boxes.isEmpty());
        QCOMPARE(w.playList(), QStringList({tree.path("two/c.mp3")}));
        QCOMPARE(w.form->MousePointer(), 0);
    }

    void progressShowsOnTheStatusLine() {
        FolderTree tree;
        QStringList files;
        for (int i = 0; i < 40; ++i) {
            files << QStringLiteral("F/%1/song.mp3").arg(i);
        }
        QVERIFY(tree.make(files));
        TestWindow w;
        w.form->ListView3->add(tree.folder("F"));
        QStringList seen;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] { seen << w.form->StatusLine->toolTip(); });
        watcher.start(1);
        // Slow the scan down enough for the status line to be updated (every 100 ms at most).
        QTimer slower;
        QObject::connect(&slower, &QTimer::timeout, [] { QThread::msleep(5); });
        slower.start(0);
        w.form->CorrelateListviewsWrapper();
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(),
                             [](const QString& text) {
                                 return text.startsWith(QLatin1String("Scanning folders: "));
                             }),
                 qPrintable(seen.join(QLatin1Char('|'))));
        QCOMPARE(w.playList().size(), 40);
    }
};

QTEST_MAIN(TestListCorrelation)
#include "tst_listcorrelation.moc"
