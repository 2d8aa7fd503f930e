// The intro sequencer on a started window: which entry each run plays, in order and at
// random, its messages, and where the intro ends.

#include "core/apperror.h"
#include "playback/sequencer.h"
#include "core/audition/sequencerrules.h"
#include "support/playbackwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

class TestSequencer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_files; // a.mp3 .. e.mp3, 2 seconds each

    QStringList files(qsizetype n) const { return m_files.first(n); }

    // Runs one command by name; returns the name of the file then open.
    static QString run(PlaybackWindow& w, const QString& command) {
        if (command == QLatin1String("start") || command == QLatin1String("stop")) {
            w.form->PushButton1_Click();
        } else if (command == QLatin1String("next")) {
            w.form->PushButton7_Click();
        } else if (command == QLatin1String("prev")) {
            w.form->PushButton6_Click();
        } else if (command == QLatin1String("tick")) {
            w.form->PlayTheFile(false, false);
        }
        return QFileInfo(w.form->Player->fileName()).completeBaseName();
    }

private slots:
    void initTestCase() {
        m_files = makeTones(m_dir.path(), {"a", "b", "c", "d", "e"}, 2.0);
        QVERIFY(!m_files.isEmpty());
    }

    void inOrder_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("afterStartUp");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("played");
        QTest::newRow("first Start after start-up, then the timer") << 1 << true << "start tick"
                                                                    << "a b";
        QTest::newRow("Next right after start-up") << 1 << true << "next"
                                                   << "b";
        QTest::newRow("Previous right after start-up") << 1 << true << "prev"
                                                       << "c";
        QTest::newRow("wraps forward") << 2 << false << "next next next"
                                       << "c a b";
        QTest::newRow("wraps back") << 2 << false << "prev prev prev"
                                    << "a c b";
        QTest::newRow("Stop then Start plays the next") << 1 << true << "start stop start"
                                                        << "a a b";
    }
    void inOrder() {
        QFETCH(int, current);
        QFETCH(bool, afterStartUp);
        QFETCH(QString, commands);
        QFETCH(QString, played);
        PlaybackWindow w;
        w.inOrder();
        w.fill(files(3));
        w.form->ListView2->select(current);
        w.form->KeepSelection = afterStartUp;
        QStringList names;
        for (const QString& command : commands.split(QLatin1Char(' '))) {
            names << run(w, command);
        }
        QCOMPARE(names.join(QLatin1Char(' ')), played);
        QCOMPARE(w.prompts.boxes.size(), 0);
        QVERIFY(!w.form->KeepSelection);
    }

    void randomly_data() {
        QTest::addColumn<int>("entries");
        QTest::addRow("one entry replays") << 1;
        QTest::addRow("two entries alternate") << 2;
        QTest::addRow("five entries") << 5;
    }
    void randomly() {
        QFETCH(int, entries);
        PlaybackWindow w;
        w.randomly();
        w.fill(files(entries));
        qsizetype previous = 1; // right after a rebuild the first entry is current
        for (int i = 0; i < 12; ++i) {
            run(w, i % 2 ? QStringLiteral("next") : QStringLiteral("prev"));
            const qsizetype now = w.form->ListView2->selectedPosition();
            QCOMPARE(w.form->Player->fileName(), m_files[now - 1]);
            if (entries == 1) {
                QCOMPARE(now, 1);
            } else {
                QVERIFY2(now != previous, "the same entry played twice in a row");
            }
            previous = now;
        }
    }

    // What the intro timer will play next is known ahead (and opened early), and it is
    // what the timer's run then plays.
    void theNextFileIsKnownAhead() {
        PlaybackWindow w;
        w.inOrder();
        w.fill(files(3));
        w.form->ListView2->select(3);
        w.form->KeepSelection = false;
        QCOMPARE(Sequencer::upcoming(*w.form), m_files[0]); // wraps around
        w.form->ClickedIndex = 2;
        QCOMPARE(Sequencer::upcoming(*w.form), QString());
        w.form->ClickedIndex = 0;
        w.form->KeepSelection = true;
        QCOMPARE(Sequencer::upcoming(*w.form), QString());

        w.randomly();
        for (int run = 0; run < 6; ++run) {
            const qsizetype current = w.form->ListView2->selectedPosition();
            const QString next = Sequencer::upcoming(*w.form);
            QVERIFY(!next.isEmpty());
            QVERIFY(next != m_files[current - 1]);
            QCOMPARE(Sequencer::upcoming(*w.form), next); // drawn once, kept
            w.form->PlayTheFile(false, false);
            QCOMPARE(w.form->Player->fileName(), next);
        }
        // After a rebuild the pick is one of the new list's entries.
        w.playListOnly({m_files[3], m_files[4]});
        QCOMPARE(Sequencer::upcoming(*w.form), m_files[4]);
    }

    void aClickedEntryPlaysInEitherMode_data() {
        QTest::addColumn<bool>("random");
        QTest::newRow("in order") << false;
        QTest::newRow("at random") << true;
    }
    void aClickedEntryPlaysInEitherMode() {
        QFETCH(bool, random);
        PlaybackWindow w;
        random ? w.randomly() : w.inOrder();
        w.fill(files(5));
        w.form->ClickedIndex = 3;
        QCOMPARE(run(w, QStringLiteral("start")), QStringLiteral("c"));
        QCOMPARE(w.form->ClickedIndex, 0);
        QCOMPARE(w.form->ListView1->selectedPosition(), 3); // shown in the file list
    }

    void messagesEndTheRun_data() {
        QTest::addColumn<QStringList>("playList");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty play list") << QStringList() << 0 << "No files added.";
        QTest::newRow("empty path") << QStringList{QString()} << 1 << "You must open or select a file first.";
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("/no/such/file.mp3")} << 1 << "File selected does not exists.";
        QTest::newRow("a folder") << QStringList{QStringLiteral("/tmp")} << 1
                                  << "File selected does not exists.";
    }
    void messagesEndTheRun() {
        QFETCH(QStringList, playList);
        QFETCH(int, selected);
        QFETCH(QString, message);
        PlaybackWindow w;
        w.inOrder();
        w.playListOnly(playList);
        w.form->ListView2->select(selected);
        w.form->PlayTheFile(false, false);
        QCOMPARE(w.boxTexts(), QStringList{message});
        QCOMPARE(w.prompts.boxes[0].title, QStringLiteral("Brindlecue"));
        QVERIFY(!w.form->IsPlaying);
        QVERIFY(!w.form->tmrTimer->isActive());
    }

    void aHiddenOrMissingFileKeepsThePreviousPlaying() {
        const QString hidden = m_dir.filePath(QStringLiteral(".hidden.mp3"));
        QVERIFY(QFile::copy(m_files[1], hidden));
        PlaybackWindow w;
        w.inOrder();
        w.fill({m_files[0], hidden, QStringLiteral("/gone.mp3"), m_files[2]});
        QCOMPARE(run(w, QStringLiteral("start")), QStringLiteral("a"));
        run(w, QStringLiteral("next"));
        run(w, QStringLiteral("next"));
        QCOMPARE(w.boxTexts(), QStringList(2, QStringLiteral("File selected does not exists.")));
        QCOMPARE(w.playing(), QStringLiteral("a.mp3"));
        QCOMPARE(w.form->Player->State(), PlayerState::Playing);
        QVERIFY(w.form->IsPlaying);
        QCOMPARE(run(w, QStringLiteral("next")), QStringLiteral("c"));
    }

    void noSelectionIsReportedThenTold() {
        PlaybackWindow w;
        w.inOrder();
        w.playListOnly(files(2));
        w.form->ListView2->select(0);
        w.form->KeepSelection = true;
        w.form->PlayTheFile(false, false);
        QCOMPARE(w.prompts.boxes.size(), 2);
        QCOMPARE(w.prompts.boxes[0].title, QStringLiteral("Application Error"));
        QVERIFY(w.prompts.boxes[0].text.contains(
            QStringLiteral("in Cuereel2021/08/31.Form1.PlayTheFile at line 146")));
        QCOMPARE(w.prompts.boxes[1].text, QStringLiteral("You must open or select a file first."));
    }

    void aGeneratorStuckOnTheCurrentEntryDoesNotHang() {
        const auto stuck = [] { return 0.5; }; // always position 2 of 3
        QCOMPARE(SequencerRules::randomOtherThan(2, 3, stuck), 3);
        QCOMPARE(SequencerRules::randomOtherThan(1, 3, stuck), 2);
        QCOMPARE(SequencerRules::randomOtherThan(1, 1, stuck), 1);
    }

    void introLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds"); // -1: refused
        QTest::newRow("7.5 rounds up to even") << "7.5" << 8;
        QTest::newRow("6.5 rounds down to even") << "6.5" << 6;
        QTest::newRow("spaces around") << " 3 " << 3;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("lowest") << "-32768" << -32768;
        QTest::newRow("too large") << "32768" << -1;
        QTest::newRow("not a number") << "ten" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void introLength() {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        if (seconds == -1) {
            QVERIFY_THROWS_EXCEPTION(AppError, SequencerRules::introSeconds(text));
        } else {
            QCOMPARE(SequencerRules::introSeconds(text), seconds);
        }
    }

    void introEndIsCappedByTheFileAndKeptOnBadText() {
        const QString short14 = m_dir.filePath(QStringLiteral("short.mp3"));
        QVERIFY(makeTone(short14, 1.4, 500));
        PlaybackWindow w;
        w.inOrder();
        w.fill({short14, m_files[0]});
        run(w, QStringLiteral("start"));
        QCOMPARE(w.form->IntroEnd, 1); // 1.4 s file, 10 s intro
        run(w, QStringLiteral("stop"));
        w.form->Text1->setText(QStringLiteral("1x"));
        run(w, QStringLiteral("start"));
        QCOMPARE(w.playing(), QStringLiteral("a.mp3"));
        QCOMPARE(w.form->IntroEnd, 1); // kept
        QCOMPARE(w.prompts.boxes.size(), 1);
        QVERIFY(w.prompts.boxes[0].text.startsWith(QStringLiteral("Type mismatch")));
        QVERIFY(w.prompts.boxes[0].text.contains(
            QStringLiteral("in Cuereel2021/08/31.Form1.PlayTheFile at line 172")));
    }
};

QTEST_MAIN(TestSequencer)
#include "tst_sequencer.moc"
