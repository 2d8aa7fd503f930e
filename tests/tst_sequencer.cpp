// Which entry each run of the audition plays, in order and at random, where an intro ends,
// and the messages that end a run: the whole program started from an earlier session's
// stored lists, driven by clicks on its buttons and lists, playing generated MP3 files.

#include <algorithm>
#include <memory>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include "core/apperror.h"
#include "core/audition/playbackoptions.h"
#include "core/audition/remotecontrol.h"
#include "core/audition/sequencerrules.h"
#include "core/commandqueue.h"
#include "support/auditionlog.h"
#include "support/introsignals.h"
#include "support/programfixture.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

const QString StopCaption = QStringLiteral("Stop Playing (Ctrl+Shift+X)");

// Draws from a generator with a fixed seed, so a random run can be repeated.
HomePage::RandomSource seeded(unsigned seed) {
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator] { return std::generate_canonical<double, 53>(*generator); };
}

QList<std::pair<const char*, QString>> orderedSession(const QString& introSeconds) {
    return {{SettingsKeys::Option1, QStringLiteral("0")},
            {SettingsKeys::Option2, QStringLiteral("1")},
            {SettingsKeys::Text1, introSeconds}};
}

QList<std::pair<const char*, QString>> randomSession(const QString& introSeconds) {
    return {{SettingsKeys::Option1, QStringLiteral("1")},
            {SettingsKeys::Option2, QStringLiteral("0")},
            {SettingsKeys::Text1, introSeconds}};
}

// Gives one transport command as the user does ("end": the intro is left to end by itself)
// and waits for what it makes the audition do.
void give(ProgramFixture& f, const AuditionLog& log, const QString& command) {
    const qsizetype before = log.heard.size();
    Form1& w = f.window();
    if (command == QLatin1String("start") || command == QLatin1String("stop")) {
        ProgramFixture::click(w.PushButton1);
    } else if (command == QLatin1String("next")) {
        ProgramFixture::click(w.PushButton7);
    } else if (command == QLatin1String("prev")) {
        ProgramFixture::click(w.PushButton6);
    } else {
        QCOMPARE(command, QStringLiteral("end"));
    }
    if (command == QLatin1String("stop")) {
        QCOMPARE(f.audition().state(), Audition::State::Stopped);
        return;
    }
    QVERIFY2(log.waitForIntros(before + 1),
             qPrintable(command + QStringLiteral(" after \"") + log.sequence() +
                        QStringLiteral("\", boxes: ") + f.prompts.texts().join(QLatin1Char('|'))));
}

} // namespace

class TestSequencer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_tones; // a.mp3 .. e.mp3, 3 seconds each

    QStringList tones(qsizetype n) const { return m_tones.first(n); }

private slots:
    void initTestCase() {
        m_tones = makeTones(m_dir.path(), {"a", "b", "c", "d", "e"}, 3.0);
        QVERIFY(!m_tones.isEmpty());
    }

    // The program's own first run after start-up: a stored list and "Play in order" stored.
    // Start, from the window or from a hot key or the desktop's media controls, plays the
    // first entry of the play list, with no box.
    void startAfterStartUpPlaysTheFirstEntryInOrder_data() {
        QTest::addColumn<bool>("remote");
        QTest::newRow("Start button") << false;
        QTest::newRow("hot key or media control") << true;
    }
    void startAfterStartUpPlaysTheFirstEntryInOrder() {
        QFETCH(bool, remote);
        ProgramFixture f;
        f.storeSession(tones(3), {}, orderedSession(QStringLiteral("2")));
        QVERIFY(f.start());
        AuditionLog log(f);
        RemoteControl control(f.audition(), f.core().options(), f.core().lists(), f.core().commands());
        if (remote) {
            control.startStop();
        } else {
            ProgramFixture::click(f.window().PushButton1);
        }
        QVERIFY2(log.waitForIntros(1), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(log.sequence(), QStringLiteral("a"));
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(f.audition().state(), Audition::State::Playing);
        QCOMPARE(f.window().PushButton1->text(), StopCaption);
        QCOMPARE(f.files().selectedPosition(), 1); // shown in the file list
    }

    void inOrder_data() {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("played");
        QTest::newRow("first Start plays the first entry, its end the second") << "start end"
                                                                               << "a b";
        QTest::newRow("Next right after start-up plays the second") << "next"
                                                                    << "b";
        QTest::newRow("Previous right after start-up plays the last") << "prev"
                                                                      << "c";
        QTest::newRow("Next from the second plays the third, again the first") << "next next next"
                                                                               << "b c a";
        QTest::newRow("Previous from the first plays the last") << "start prev"
                                                                << "a c";
        QTest::newRow("after Stop, Start plays the entry after the one played last") << "start stop start"
                                                                                     << "a b";
        QTest::newRow("after Stop on the last entry, Start wraps to the first") << "next next stop start"
                                                                                << "b c a";
    }
    void inOrder() {
        QFETCH(QString, commands);
        QFETCH(QString, played);
        ProgramFixture f;
        f.storeSession(tones(3), {}, orderedSession(QStringLiteral("2")));
        QVERIFY(f.start());
        AuditionLog log(f);
        for (const QString& command : commands.split(QLatin1Char(' '))) {
            give(f, log, command);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QCOMPARE(log.sequence(), played);
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // Every random run, Previous included, draws an entry other than the current one; the one
    // entry of a list of one plays again. The draws come from a seeded generator.
    void randomly_data() {
        QTest::addColumn<int>("entries");
        QTest::addRow("one entry replays") << 1;
        QTest::addRow("two entries alternate") << 2;
        QTest::addRow("five entries") << 5;
    }
    void randomly() {
        QFETCH(int, entries);
        ProgramFixture f;
        f.storeSession(tones(entries), {}, randomSession(QStringLiteral("2")));
        const auto random = seeded(20240607);
        QVERIFY(f.start(QStringLiteral("/nonexistent-app-folder"), random));
        AuditionLog log(f);
        const QStringList commands{"start", "end",  "next", "prev", "prev", "end",
                                   "next",  "prev", "prev", "next", "end",  "prev"};
        QString current = QStringLiteral("a"); // right after start-up the first entry is current
        int previousStepsBack = 0;
        int previousRuns = 0;
        for (const QString& command : commands) {
            give(f, log, command);
            if (QTest::currentTestFailed()) {
                return;
            }
            const QString now = log.heard.last();
            if (entries == 1) {
                QCOMPARE(now, QStringLiteral("a"));
            } else {
                QVERIFY2(now != current, qPrintable(log.sequence()));
            }
            if (command == QLatin1String("prev")) {
                ++previousRuns;
                const int back = (current.at(0).unicode() - 'a' + entries - 1) % entries;
                previousStepsBack += now.at(0).unicode() - 'a' == back ? 1 : 0;
            }
            current = now;
        }
        if (entries > 2) {
            QVERIFY2(previousStepsBack < previousRuns, "Previous went back in order every time");
        }
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // A click on a file-list entry while stopped plays that entry, whatever the order.
    void aClickedEntryPlaysInEitherMode_data() {
        QTest::addColumn<bool>("random");
        QTest::newRow("in order") << false;
        QTest::newRow("at random") << true;
    }
    void aClickedEntryPlaysInEitherMode() {
        QFETCH(bool, random);
        ProgramFixture f;
        f.storeSession(tones(5), {},
                       random ? randomSession(QStringLiteral("2")) : orderedSession(QStringLiteral("2")));
        QVERIFY(f.start(QStringLiteral("/nonexistent-app-folder"), seeded(7)));
        AuditionLog log(f);
        ProgramFixture::clickEntry(f.window().ListView1, 3);
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("c"));
        QCOMPARE(f.files().selectedPosition(), 3);
        QCOMPARE(f.playList().selectedPosition(), 3);
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // Where the intro ends: the typed seconds, halves to even, or the file's end when the
    // file is shorter. Short ones are heard to their end, read from the player itself.
    void introLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fileSeconds");
        QTest::addColumn<double>("mark");
        QTest::addColumn<bool>("heardToItsEnd");
        QTest::newRow("7.5 rounds up to 8") << "7.5" << 10.0 << 8.0 << false;
        QTest::newRow("6.5 rounds down to 6") << "6.5" << 10.0 << 6.0 << false;
        QTest::newRow("1.5 rounds to 2") << "1.5" << 4.0 << 2.0 << true;
        QTest::newRow("a file shorter than its intro plays whole") << "10" << 1.4 << 1.4 << true;
    }
    void introLength() {
        QFETCH(QString, text);
        QFETCH(double, fileSeconds);
        QFETCH(double, mark);
        QFETCH(bool, heardToItsEnd);
        const QString first = m_dir.filePath(QStringLiteral("first %1.mp3").arg(fileSeconds));
        QVERIFY(QFileInfo::exists(first) || makeTone(first, fileSeconds, 500));
        ProgramFixture f;
        f.storeSession({first, m_tones[1]}, {}, orderedSession(text));
        QVERIFY(f.start());
        AuditionLog log(f);
        IntroSignals intros(f.player());
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(1));
        const quint64 firstIntro = f.audition().heardIntro();
        const MediaFacts facts = intros.event(IntroEvent::Started, firstIntro).facts;
        QVERIFY2(std::abs(f.audition().introMark() - facts.startOffset - mark) < 0.06,
                 qPrintable(QString::number(f.audition().introMark())));
        if (!heardToItsEnd) {
            return;
        }
        // How far into the first file the player got before the next intro took its place.
        double furthest = 0.0;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (f.player().heardIntro() == firstIntro) {
                furthest = std::max(furthest, f.player().Position());
            }
        });
        sampler.start(20);
        QVERIFY(log.waitForIntros(2, 10000));
        QCOMPARE(log.sequence(), QStringLiteral("first %1 b").arg(fileSeconds));
        QVERIFY(!intros.has(IntroEvent::Failed, firstIntro));
        const double end = facts.startOffset + mark;
        QVERIFY2(furthest > end - 0.3 && furthest < end + 0.3, qPrintable(QString::number(furthest)));
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // The typed length as the run reads it: a 16-bit whole number, halves to even; anything
    // else is refused (and reported by the run, below).
    void introSecondsFromTheTypedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds"); // -1: refused
        QTest::newRow("spaces around") << " 3 " << 3;
        QTest::newRow("2.5 rounds down to even") << "2.5" << 2;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("lowest") << "-32768" << -32768;
        QTest::newRow("too large") << "32768" << -1;
        QTest::newRow("not a number") << "ten" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void introSecondsFromTheTypedText() {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        if (seconds == -1) {
            QVERIFY_THROWS_EXCEPTION(AppError, SequencerRules::introSeconds(text));
        } else {
            QCOMPARE(SequencerRules::introSeconds(text), seconds);
        }
    }

    // A generator that keeps drawing the current entry cannot hang the audition.
    void aGeneratorStuckOnTheCurrentEntryDoesNotHang() {
        const auto stuck = [] { return 0.5; }; // always position 2 of 3
        QCOMPARE(SequencerRules::randomOtherThan(2, 3, stuck), 3);
        QCOMPARE(SequencerRules::randomOtherThan(1, 3, stuck), 2);
        QCOMPARE(SequencerRules::randomOtherThan(1, 1, stuck), 1);
    }

    // An intro length that is not a number (the box emptied) is never used: the intros keep the
    // last length that was, and the status line says so; no box.
    void anUnreadableIntroLengthKeepsTheLastOne() {
        ProgramFixture f;
        f.storeSession(tones(3), {}, orderedSession(QStringLiteral("2")));
        QVERIFY(f.start());
        AuditionLog log(f);
        give(f, log, QStringLiteral("start"));
        give(f, log, QStringLiteral("stop"));
        QLineEdit* text = f.window().Text1;
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Backspace);
        // The typed text is kept as typed; the status line names it.
        QCOMPARE(f.settings.read(QLatin1String(SettingsKeys::Text1), QStringLiteral("absent")), QString());
        QVERIFY2(f.core().messenger().statusText().contains(QStringLiteral("the intros stay 2 s long")),
                 qPrintable(f.core().messenger().statusText()));
        give(f, log, QStringLiteral("start"));
        QCOMPARE(log.sequence(), QStringLiteral("a b"));
        QVERIFY(f.prompts.boxes.isEmpty());
        QVERIFY(std::abs(f.audition().introMark() - f.player().facts().startOffset - 2.0) < 0.06);
    }

    void anEmptyListSaysNoFilesAdded() {
        ProgramFixture f;
        QVERIFY(f.start());
        QVERIFY(f.playList().isEmpty());
        ProgramFixture::click(f.window().PushButton1);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("No files added.")});
        QCOMPARE(f.audition().state(), Audition::State::Stopped);
        QCOMPARE(f.window().PushButton1->text(), QStringLiteral("Start Playing (Ctrl+Shift+X)"));
        QCOMPARE(f.player().heardIntro(), quint64(0));
    }

    // A file removed after start-up (it was there when the lists were read) is named on the
    // status line, leaves the play list, and the audition goes on with the next entry; no box.
    void aMissingFileIsToldOnceAndTheNextPlays() {
        const QString gone = m_dir.filePath(QStringLiteral("gone.mp3"));
        QVERIFY(QFile::copy(m_tones[1], gone));
        ProgramFixture f;
        f.storeSession({m_tones[0], gone, m_tones[2]}, {}, orderedSession(QStringLiteral("1")));
        QVERIFY(f.start());
        QCOMPARE(f.files().count(), 3);
        QVERIFY(QFile::remove(gone));
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("a c"));
        QVERIFY(f.prompts.boxes.isEmpty());
        QCOMPARE(f.playList().entries(), (QStringList{m_tones[0], m_tones[2]}));
        QCOMPARE(f.audition().state(), Audition::State::Playing);
    }

    // A FIFO nobody writes to stands for a stalled network mount: opening it never ends. The
    // window goes on handling events meanwhile; the file fails within the engine's bound and
    // is passed over like any file that cannot be played.
    void aFileThatNeverOpensIsPassedOverWhileTheWindowRuns() {
        const QString stalled = m_dir.filePath(QStringLiteral("stalled.mp3"));
        QCOMPARE(::mkfifo(QFile::encodeName(stalled).constData(), 0600), 0);
        ProgramFixture f;
        // Before the program goes: the opens that still hang get their end of file, and the
        // FIFO goes, so that no later open hangs again.
        const auto release = qScopeGuard([&] {
            const int writer = ::open(QFile::encodeName(stalled).constData(), O_WRONLY | O_NONBLOCK);
            QFile::remove(stalled);
            if (writer >= 0) {
                ::close(writer);
            }
            QTest::qWait(500);
        });
        f.storeSession({stalled, m_tones[1]}, {}, orderedSession(QStringLiteral("2")));
        QVERIFY(f.start());
        QCOMPARE(f.playList().count(), 2);
        AuditionLog log(f);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(50);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(1, MediaEngine::openLimitMs() + 10000));
        QCOMPARE(log.sequence(), QStringLiteral("b"));
        QVERIFY2(ticks > 10, qPrintable(QString::number(ticks))); // the event loop kept running
        QCOMPARE(f.prompts.texts(), QStringList());
        const QString status = f.window().StatusLine->toolTip();
        QVERIFY2(status.startsWith(QStringLiteral("Could not play \u201cstalled.mp3\u201d.")),
                 qPrintable(status));
    }

    // A file that is no media is passed over without a box; the status line names it.
    void anUnplayableFileIsPassedOverAndNamed() {
        const QString broken = m_dir.filePath(QStringLiteral("x.mp3"));
        QVERIFY(makeNonMedia(broken));
        ProgramFixture f;
        f.storeSession({broken, m_tones[1]}, {}, orderedSession(QStringLiteral("2")));
        QVERIFY(f.start());
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("b"));
        QCOMPARE(f.prompts.texts(), QStringList());
        const QString status = f.window().StatusLine->toolTip();
        QVERIFY2(status.startsWith(QStringLiteral("Could not play \u201cx.mp3\u201d.")), qPrintable(status));
    }
};

QTEST_MAIN(TestSequencer)
#include "tst_sequencer.moc"
