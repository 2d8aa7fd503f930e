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
#include "core/audition/sequencerrules.h"
#include "core/commandqueue.h"
#include "support/auditionlog.h"
#include "support/hotkeypress.h"
#include "support/introsignals.h"
#include "support/outputrecording.h"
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
        QVERIFY(f.start(
            QStringLiteral("/nonexistent-app-folder"), [] { return 0.5; }, true));
        AuditionLog log(f);
        if (remote) {
            QVERIFY(pressHotKey(f, QStringLiteral("A00F4"))); // Ctrl+Shift+X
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

    // Where the intro ends, heard on the output: after the typed seconds, halves to even, or at
    // the file's end when the file is shorter; then the next entry's tone takes over.
    void introLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fileSeconds");
        QTest::addColumn<double>("seconds");
        QTest::newRow("1.5 rounds up to 2") << "1.5" << 4.0 << 2.0;
        QTest::newRow("2.5 rounds down to 2") << "2.5" << 4.0 << 2.0;
        QTest::newRow("a file shorter than its intro plays whole") << "10" << 1.4 << 1.4;
    }
    void introLength() {
        QFETCH(QString, text);
        QFETCH(double, fileSeconds);
        QFETCH(double, seconds);
        const QString first = m_dir.filePath(QStringLiteral("first %1.mp3").arg(fileSeconds));
        constexpr int FirstTone = 1000;
        QVERIFY(QFileInfo::exists(first) || makeTone(first, fileSeconds, FirstTone));
        ProgramFixture f;
        f.outputRecording = m_dir.filePath(QStringLiteral("%1.raw").arg(QTest::currentDataTag()));
        f.storeSession({first, m_tones[1]}, {}, orderedSession(text));
        QVERIFY(f.start());
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(2, 15000));
        QCOMPARE(log.sequence(), QStringLiteral("first %1 b").arg(fileSeconds));
        QVERIFY(waitFor([&] { return f.player().Position() > 0.2; }, 10000));
        QCOMPARE(f.prompts.texts(), QStringList());
        f.program.reset(); // the recording is complete once the output has gone

        const OutputRecording output(f.outputRecording);
        const OutputRecording::Sounding intro = output.find(FirstTone);
        const OutputRecording::Sounding next = output.find(520, intro.end); // b
        QVERIFY2(intro.frequency > 0 && next.frequency > 0, qPrintable(output.describe()));
        QVERIFY2(std::abs(intro.seconds() - seconds) < 0.01, qPrintable(output.describe()));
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

    // An entry that cannot play is passed over without a box, named on the status line, and
    // the audition goes on with the next: a file removed after start-up (it was there when the
    // lists were read; it also leaves the play list), a FIFO nobody writes to (a stalled network
    // mount: opening it never ends, and the window goes on handling events until the engine's
    // bound), a file that is no media.
    void anEntryThatCannotPlayIsPassedOverAndNamed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::newRow("removed") << "removed"
                                 << "\u201cx.mp3\u201d cannot be found: it was taken off the play list.";
        QTest::newRow("never opens") << "fifo"
                                     << "Could not play \u201cx.mp3\u201d.";
        QTest::newRow("no media") << "text"
                                  << "Could not play \u201cx.mp3\u201d.";
    }
    void anEntryThatCannotPlayIsPassedOverAndNamed() {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QTemporaryDir folder;
        const QString bad = folder.filePath(QStringLiteral("x.mp3"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
        } else if (kind == QLatin1String("text")) {
            QVERIFY(makeNonMedia(bad));
        } else {
            QVERIFY(QFile::copy(m_tones[0], bad));
        }
        ProgramFixture f;
        // Before the program goes: the opens that still hang get their end of file, and the
        // FIFO goes, so that no later open hangs again.
        const auto release = qScopeGuard([&] {
            if (kind == QLatin1String("fifo")) {
                const int writer = ::open(QFile::encodeName(bad).constData(), O_WRONLY | O_NONBLOCK);
                QFile::remove(bad);
                if (writer >= 0) {
                    ::close(writer);
                }
                QTest::qWait(500);
            }
        });
        f.storeSession({bad, m_tones[1], m_tones[2]}, {}, orderedSession(QStringLiteral("2")));
        QVERIFY(f.start());
        QCOMPARE(f.playList().count(), 3);
        if (kind == QLatin1String("removed")) {
            QVERIFY(QFile::remove(bad));
        }
        AuditionLog log(f);
        QStringList said;
        connect(&f.core().messenger(), &Messenger::statusChanged, this,
                [&said](const QString& text) { said << text; });
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(50);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(1, MediaEngine::openLimitMs() + 10000));
        QCOMPARE(log.sequence(), QStringLiteral("b"));
        QVERIFY2(said.contains(status), qPrintable(said.join(QLatin1Char('|'))));
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(f.audition().state(), Audition::State::Playing);
        if (kind == QLatin1String("removed")) {
            QCOMPARE(f.playList().entries(), (QStringList{m_tones[1], m_tones[2]}));
        }
        if (kind == QLatin1String("fifo")) {
            QVERIFY2(ticks > 10, qPrintable(QString::number(ticks))); // the event loop kept running
        }
    }
};

QTEST_MAIN(TestSequencer)
#include "tst_sequencer.moc"
