// The transport commands of the whole program in real time: the captions and the state they
// leave, Pause keeping the rest of the intro, the volume, Stop that stops for good, Play on, and the
// one-box-at-a-time rule while intros end and remote commands arrive.

#include <algorithm>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include "core/commandqueue.h"
#include "core/heard/heardmarks.h"
#include "core/messenger.h"
#include "support/auditionlog.h"
#include "support/hotkeypress.h"
#include "support/introsignals.h"
#include "support/outputrecording.h"
#include "support/programfixture.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

const QString StartCaption = QStringLiteral("Start Playing (Ctrl+Shift+X)");
const QString StopCaption = QStringLiteral("Stop Playing (Ctrl+Shift+X)");
const QString PauseCaption = QStringLiteral("Pause (Ctrl+Shift+C)");
const QString ResumeCaption = QStringLiteral("Resume (Ctrl+Shift+C)");

QList<std::pair<const char*, QString>> inOrder(const QString& introSeconds) {
    return {{SettingsKeys::Option1, QStringLiteral("0")},
            {SettingsKeys::Option2, QStringLiteral("1")},
            {SettingsKeys::Text1, introSeconds}};
}

// Waits (letting events run) until `condition` has held for `steadyMs` in a row; false when it
// never did within `limitMs`.
template <class F> bool waitSteady(F&& condition, int steadyMs, int limitMs) {
    QElapsedTimer since;
    return waitFor(
        [&] {
            if (!condition()) {
                since.invalidate();
                return false;
            }
            if (!since.isValid()) {
                since.start();
            }
            return since.elapsed() >= steadyMs;
        },
        limitMs);
}

} // namespace

class TestTransport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_tones; // a.mp3 .. d.mp3, 4 seconds each

    QStringList tones(qsizetype n) const { return m_tones.first(n); }

    // Clicks a transport button by its command name and waits for the intro it starts, if any.
    static void give(ProgramFixture& f, const AuditionLog& log, const QString& command) {
        const bool stopped = f.audition().state() == Audition::State::Stopped;
        const qsizetype before = log.heard.size();
        Form1& w = f.window();
        bool startsAnIntro = true;
        if (command == QLatin1String("start")) {
            ProgramFixture::click(w.PushButton1);
            startsAnIntro = stopped;
        } else if (command == QLatin1String("pause")) {
            ProgramFixture::click(w.PushButton4);
            startsAnIntro = false;
        } else if (command == QLatin1String("next")) {
            ProgramFixture::click(w.PushButton7);
        } else {
            QCOMPARE(command, QStringLiteral("prev"));
            ProgramFixture::click(w.PushButton6);
        }
        if (startsAnIntro) {
            QVERIFY2(log.waitForIntros(before + 1), qPrintable(command));
        }
    }

private slots:
    void initTestCase() {
        m_tones = makeTones(m_dir.path(), {"a", "b", "c", "d"}, 4.0);
        QVERIFY(!m_tones.isEmpty());
    }

    void captionsAndStateFollowTheCommands_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("startCaption");
        QTest::addColumn<QString>("pauseCaption");
        QTest::addColumn<Audition::State>("state");
        QTest::addColumn<PlayerState>("playerState");
        QTest::addColumn<QString>("message");
        const auto stopped = Audition::State::Stopped;
        const auto playing = Audition::State::Playing;
        const auto paused = Audition::State::Paused;
        QTest::newRow("idle") << QStringList{} << StartCaption << PauseCaption << stopped
                              << PlayerState::Stopped << "";
        QTest::newRow("playing") << QStringList{"start"} << StopCaption << PauseCaption << playing
                                 << PlayerState::Playing << "";
        QTest::newRow("paused") << QStringList{"start", "pause"} << StopCaption << ResumeCaption << paused
                                << PlayerState::Paused << "";
        QTest::newRow("resumed") << QStringList{"start", "pause", "pause"} << StopCaption << PauseCaption
                                 << playing << PlayerState::Playing << "";
        QTest::newRow("stopped from paused") << QStringList{"start", "pause", "start"} << StartCaption
                                             << PauseCaption << stopped << PlayerState::Stopped << "";
        QTest::newRow("Pause while idle") << QStringList{"pause"} << StartCaption << PauseCaption << stopped
                                          << PlayerState::Stopped << "Please start playing first.";
        QTest::newRow("Pause after Stop")
            << QStringList{"start", "start", "pause"} << StartCaption << PauseCaption << stopped
            << PlayerState::Stopped << "Please start playing first.";
        QTest::newRow("Next while idle starts")
            << QStringList{"next"} << StopCaption << PauseCaption << playing << PlayerState::Playing << "";
        QTest::newRow("Previous while idle starts")
            << QStringList{"prev"} << StopCaption << PauseCaption << playing << PlayerState::Playing << "";
        QTest::newRow("Next after Stop starts") << QStringList{"start", "start", "next"} << StopCaption
                                                << PauseCaption << playing << PlayerState::Playing << "";
        QTest::newRow("Previous while paused plays") << QStringList{"start", "pause", "prev"} << StopCaption
                                                     << PauseCaption << playing << PlayerState::Playing << "";
    }
    void captionsAndStateFollowTheCommands() {
        QFETCH(QStringList, commands);
        QFETCH(QString, startCaption);
        QFETCH(QString, pauseCaption);
        QFETCH(Audition::State, state);
        QFETCH(PlayerState, playerState);
        QFETCH(QString, message);
        ProgramFixture f;
        f.storeSession(tones(3), {}, inOrder(QStringLiteral("10")));
        QVERIFY(f.start());
        AuditionLog log(f);
        for (const QString& command : commands) {
            give(f, log, command);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QCOMPARE(f.window().PushButton1->text(), startCaption);
        QCOMPARE(f.window().PushButton4->text(), pauseCaption);
        QCOMPARE(f.audition().state(), state);
        QCOMPARE(f.player().State(), playerState);
        QCOMPARE(f.prompts.texts().join(QLatin1Char('|')), message);
    }

    // The time spent paused does not count: after Resume the intro plays its rest, to its mark.
    void pauseKeepsTheRestOfTheIntro() {
        ProgramFixture f;
        f.storeSession(tones(3), {}, inOrder(QStringLiteral("2")));
        QVERIFY(f.start());
        AuditionLog log(f);
        give(f, log, QStringLiteral("start"));
        QVERIFY(waitFor([&] { return f.player().Position() > 0.5; }, 5000));
        const quint64 first = f.audition().heardIntro();
        ProgramFixture::click(f.window().PushButton4);
        const double pausedAt = f.player().Position();
        QTest::qWait(2500); // longer than the whole intro
        QCOMPARE(log.sequence(), QStringLiteral("a"));
        QCOMPARE(f.player().State(), PlayerState::Paused);
        QVERIFY(std::abs(f.player().Position() - pausedAt) < 0.1);

        double furthest = 0.0;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (f.player().heardIntro() == first) {
                furthest = std::max(furthest, f.player().Position());
            }
        });
        sampler.start(20);
        ProgramFixture::click(f.window().PushButton4);
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("a b"));
        const double mark = f.player().facts().startOffset + 2.0;
        QVERIFY2(furthest > mark - 0.3 && furthest < mark + 0.3, qPrintable(QString::number(furthest)));
    }

    // The slider stores its position, shows it in the frame's caption, and sets the level
    // heard, which the next file keeps: 0.1 dB less per step below 100 (50 is -5 dB, 1 is
    // -9.9 dB), silence at 0. Measured on the output against the first file, heard at 100.
    void volumeFollowsTheSlider_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("decibels"); // NaN: silence
        QTest::newRow("100 is full") << 100 << 0.0;
        QTest::newRow("50") << 50 << -5.0;
        QTest::newRow("1") << 1 << -9.9;
        QTest::newRow("0 is silence") << 0 << qQNaN();
    }
    void volumeFollowsTheSlider() {
        QFETCH(int, position);
        QFETCH(double, decibels);
        ProgramFixture f;
        f.outputRecording = m_dir.filePath(QStringLiteral("volume %1.raw").arg(position));
        auto session = inOrder(QStringLiteral("10"));
        session.append({SettingsKeys::VolumeLevel, QStringLiteral("100")});
        f.storeSession(tones(3), {}, session);
        QVERIFY(f.start());
        AuditionLog log(f);
        give(f, log, QStringLiteral("start"));
        QVERIFY(waitFor([&] { return f.player().Position() > 0.3; }, 5000));
        f.window().Slider1->setSliderPosition(position); // as a drag of the handle does
        QCOMPARE(f.settings.read(QLatin1String(SettingsKeys::VolumeLevel), QString()),
                 QString::number(position));
        QCOMPARE(f.window().Frame3->title(), QStringLiteral("Volume Level = %1").arg(position));
        give(f, log, QStringLiteral("next"));
        QCOMPARE(log.sequence(), QStringLiteral("a b"));
        QVERIFY(waitFor([&] { return f.player().Position() > 0.5; }, 5000));
        f.program.reset(); // the recording is complete once the output has gone

        const OutputRecording output(f.outputRecording);
        const int full = output.find(410).peak;                                            // a, at 100
        const int heard = output.peaks(output.frames() - OutputRecording::Rate / 4).first; // b, lately
        QVERIFY2(full > 10000, qPrintable(output.describe()));
        if (std::isnan(decibels)) {
            QVERIFY2(heard < 30, qPrintable(QString::number(heard)));
            return;
        }
        const double measured = 20.0 * std::log10(static_cast<double>(heard) / full);
        QVERIFY2(std::abs(measured - decibels) < 0.5,
                 qPrintable(QStringLiteral("%1 dB: %2").arg(measured).arg(output.describe())));
    }

    // Stop keeps the heard file open where it was; nothing starts afterwards, neither the
    // intro that would have followed nor one still opening when Stop came.
    void stopStopsForGood_data() {
        QTest::addColumn<bool>("whileTheNextOpens");
        QTest::newRow("while an intro sounds") << false;
        QTest::newRow("while the next one opens") << true;
    }
    void stopStopsForGood() {
        QFETCH(bool, whileTheNextOpens);
        ProgramFixture f;
        f.storeSession(tones(3), {}, inOrder(QStringLiteral("1")));
        QVERIFY(f.start());
        AuditionLog log(f);
        give(f, log, QStringLiteral("start"));
        QVERIFY(waitFor([&] { return f.player().Position() > 0.3; }, 5000));
        IntroSignals intros(f.player());
        if (whileTheNextOpens) {
            ProgramFixture::click(f.window().PushButton7);
        }
        ProgramFixture::click(f.window().PushButton1);
        QCOMPARE(f.audition().state(), Audition::State::Stopped);
        QCOMPARE(f.window().PushButton1->text(), StartCaption);
        const quint64 heard = f.player().heardIntro();
        const double at = f.player().Position();
        // Longer than the rest of the intro and the opening of another file.
        QVERIFY(waitSteady([&] { return f.player().State() == PlayerState::Stopped; }, 1500, 5000));
        QCOMPARE(log.sequence(), QStringLiteral("a"));
        QCOMPARE(f.audition().state(), Audition::State::Stopped);
        if (!whileTheNextOpens) {
            QCOMPARE(f.player().heardIntro(), heard);
            QVERIFY2(std::abs(f.player().Position() - at) < 0.05, qPrintable(QString::number(at)));
            QVERIFY(intros.events.isEmpty());
        }
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    void theStatusLineShowsFilePlaceAndTimeLeft() {
        ProgramFixture f;
        f.storeSession(tones(3), {}, inOrder(QStringLiteral("10")));
        QVERIFY(f.start());
        AuditionLog log(f);
        ProgramFixture::clickEntry(f.window().ListView1, 2);
        QVERIFY(log.waitForIntros(1));
        const QRegularExpression shown(QStringLiteral("^b\\.mp3 \u2014 2 of 3 \u2014 [1-4] s left$"));
        QVERIFY(waitFor([&] { return shown.match(f.window().StatusLine->toolTip()).hasMatch(); }, 3000));
    }

    // Play on: the file heard plays past its intro to its end, then the next intro follows as
    // before; pressed again it goes back to intros, and the file ends at its intro's end when
    // that is still ahead, else at once. The status line says when the file plays on. What is
    // heard is measured on the output.
    void playOnPlaysTheFileToItsEnd_data() {
        QTest::addColumn<double>("againAt"); // seconds into a; 0: pressed once
        QTest::addColumn<double>("aLasts");  // 0: until it was pressed again
        QTest::newRow("to the file's end") << 0.0 << 4.0;
        QTest::newRow("again before the intro's end") << 0.6 << 1.0;
        QTest::newRow("again after it: at once") << 1.8 << 0.0;
    }
    void playOnPlaysTheFileToItsEnd() {
        QFETCH(double, againAt);
        QFETCH(double, aLasts);
        ProgramFixture f;
        f.outputRecording = m_dir.filePath(QStringLiteral("play on %1.raw").arg(QTest::currentDataTag()));
        f.storeSession(tones(3), {}, inOrder(QStringLiteral("1")));
        QVERIFY(f.start());
        AuditionLog log(f);
        give(f, log, QStringLiteral("start"));
        QVERIFY(waitFor([&] { return f.player().Position() > 0.3; }, 5000));
        ProgramFixture::click(f.window().PlayOnButton);
        QVERIFY(f.audition().playingOn());
        const QRegularExpression shown(
            QStringLiteral("^a\\.mp3 \u2014 1 of 3 \u2014 plays on \u2014 [3-4] s left$"));
        QVERIFY2(shown.match(f.window().StatusLine->toolTip()).hasMatch(),
                 qPrintable(f.window().StatusLine->toolTip()));
        double pressedAgainAt = 0.0;
        if (againAt > 0.0) {
            QVERIFY(waitFor([&] { return f.player().Position() >= againAt; }, 5000));
            QCOMPARE(log.sequence(), QStringLiteral("a"));
            ProgramFixture::click(f.window().PlayOnButton);
            pressedAgainAt = f.player().Position();
            QVERIFY(!f.audition().playingOn());
            QVERIFY(!f.window().StatusLine->toolTip().contains(QStringLiteral("plays on")));
        }
        QVERIFY(log.waitForIntros(2, 10000));
        QCOMPARE(log.sequence(), QStringLiteral("a b"));
        QVERIFY(!f.audition().playingOn()); // b is an intro again
        QVERIFY(waitFor([&] { return f.player().Position() > 0.3; }, 5000));
        f.program.reset();

        const OutputRecording output(f.outputRecording);
        const OutputRecording::Sounding a = output.find(410);
        const OutputRecording::Sounding b = output.find(520, a.end);
        QVERIFY2(a.frequency > 0 && b.frequency > 0, qPrintable(output.describe()));
        // At once: as soon as the output can change what it plays (a file written as the
        // recording is runs up to 150 ms ahead of what is heard, and cannot be written over).
        const double expected = aLasts > 0.0 ? aLasts : pressedAgainAt + 0.1;
        QVERIFY2(std::abs(a.seconds() - expected) < (aLasts > 0.0 ? 0.1 : 0.15),
                 qPrintable(QStringLiteral("a sounded %1 s, not %2: %3")
                                .arg(a.seconds())
                                .arg(expected)
                                .arg(output.describe())));
        QVERIFY2(b.startSeconds() - (a.startSeconds() + a.seconds()) < 0.05, qPrintable(output.describe()));
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // Play on with nothing heard says so, as Pause does.
    void playOnWhenStoppedAsksToStart() {
        ProgramFixture f;
        f.storeSession(tones(2), {}, inOrder(QStringLiteral("1")));
        QVERIFY(f.start());
        ProgramFixture::click(f.window().PlayOnButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("Please start playing first.")});
        QCOMPARE(f.audition().state(), Audition::State::Stopped);
    }

    // A file played on counts as heard however soon it is left; one left as soon without it
    // does not. (Files of their own: the other tests mark theirs heard.)
    void aFilePlayedOnCountsAsHeard() {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("heard"))));
        const QStringList files = makeTones(m_dir.filePath(QStringLiteral("heard")), {"p", "q", "r"}, 4.0);
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        f.storeSession(files, {}, inOrder(QStringLiteral("10")));
        QVERIFY(f.start());
        AuditionLog log(f);
        give(f, log, QStringLiteral("start"));
        ProgramFixture::click(f.window().PlayOnButton);
        give(f, log, QStringLiteral("next"));
        give(f, log, QStringLiteral("next"));
        QCOMPARE(log.sequence(), QStringLiteral("p q r"));
        std::optional<QStringList> notHeard;
        f.core().heardMarks().leaveOutHeard(files.first(2),
                                            [&](const QStringList& left) { notHeard = left; });
        QVERIFY(waitFor([&] { return notHeard.has_value(); }, 5000));
        QCOMPARE(*notHeard, QStringList{files[1]});
    }

    // No box: the status line says why nothing is heard for as long as that lasts.
    void withoutASoundDeviceItPlaysOnAndSaysSo() {
        ProgramFixture f;
        f.storeSession(tones(3), {}, inOrder(QStringLiteral("10")));
        // The output is chosen when the player is made at start-up: the desktop's default,
        // which has no device here.
        QVERIFY(f.build());
        qunsetenv("BRINDLECUE_AUDIO_SINK");
        const auto silentAgain = qScopeGuard([] { useSilentRealTimeOutput(); });
        QSignalSpy ready(&f.core(), &AppCore::ready);
        f.program->start();
        QVERIFY(ready.count() > 0 || ready.wait(20000));
        useSilentRealTimeOutput();
        AuditionLog log(f);
        give(f, log, QStringLiteral("start"));
        give(f, log, QStringLiteral("next"));
        QVERIFY(waitFor([&] { return f.player().Position() > 0.2; }, 5000));
        QCOMPARE(f.prompts.texts(), QStringList{});
        QVERIFY(waitFor([&] { return f.core().messenger().statusText().startsWith(u"No sound output: "); },
                        3000));
        QVERIFY2(f.core().messenger().statusText().contains(u"b.mp3"),
                 qPrintable(f.core().messenger().statusText()));
        QCOMPARE(log.sequence(), QStringLiteral("a b"));
    }

    // Each box runs an event loop of its own while it is open, as a real one does. A box comes
    // while the audition plays on and hot-key or media-control commands arrive: no second box
    // opens over it, the audition does nothing while it is open, and the commands run, in
    // order, once it is closed.
    void boxesNeverNestAndNothingRunsInsideThem() {
        ProgramFixture f;
        f.storeSession({m_tones[0], m_tones[1], m_tones[2], m_tones[3]}, {}, inOrder(QStringLiteral("1")));
        QVERIFY(f.start(
            QStringLiteral("/nonexistent-app-folder"), [] { return 0.5; }, true));
        QVERIFY(waitHotKeyTaken(f, QStringLiteral("A00F3")));
        f.prompts.openFor(2500);
        AuditionLog log(f);
        // Hot keys are pressed while the first box is open: Next, then Pause.
        bool posted = false;
        QTimer pressing;
        connect(&pressing, &QTimer::timeout, this, [&] {
            if (!posted && f.prompts.isOpen()) {
                posted = true;
                pressHotKey(f, QStringLiteral("A00F1"));
                pressHotKey(f, QStringLiteral("A00F3"));
            }
        });
        pressing.start(20);

        give(f, log, QStringLiteral("start"));
        QVERIFY(waitFor([&] { return !log.heard.isEmpty(); }, 10000));
        // The user opens the help box while the intros keep ending.
        ProgramFixture::click(f.window().PushButton9);
        QVERIFY(waitFor([&] { return posted; }, 10000));
        QVERIFY(
            waitSteady([&] { return !f.prompts.isOpen() && f.audition().state() == Audition::State::Paused; },
                       500, 20000));
        QCOMPARE(f.prompts.nested, 0);
        QCOMPARE(log.insideBox, QStringList());
        QCOMPARE(f.prompts.boxes.size(), 1);
        QCOMPARE(f.window().PushButton4->text(), ResumeCaption);
    }
};

int main(int argc, char* argv[]) {
    rankOutRealSoundOutputs();
    QApplication app(argc, argv);
    TestTransport test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_transport.moc"
