// The intro timer and the transport commands on a started window, in real time: captions,
// the playing state, the volume, and intros that move on when they should (and only then).

#include "playback/introstatus.h"
#include "core/audition/playbacksettings.h"
#include "support/playbackwindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

const QString StartCaption = QStringLiteral("Start Playing (Ctrl+Shift+X)");
const QString StopCaption = QStringLiteral("Stop Playing (Ctrl+Shift+X)");
const QString PauseCaption = QStringLiteral("Pause (Ctrl+Shift+C)");
const QString ResumeCaption = QStringLiteral("Resume (Ctrl+Shift+C)");

} // namespace

class TestTransport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_files; // a.mp3, b.mp3, c.mp3: 3 seconds each

private slots:
    void initTestCase() {
        m_files = makeTones(m_dir.path(), {"a", "b", "c"}, 3.0);
        QVERIFY(!m_files.isEmpty());
    }

    void commandsFollowTheStateTable_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("startCaption");
        QTest::addColumn<QString>("pauseCaption");
        QTest::addColumn<bool>("isPlaying");
        QTest::addColumn<int>("playerState");
        QTest::addColumn<QString>("message");
        const int stopped = 0, playing = 1, paused = 2;
        QTest::newRow("idle") << QStringList{} << StartCaption << PauseCaption << false << stopped << "";
        QTest::newRow("playing") << QStringList{"start"} << StopCaption << PauseCaption << true << playing
                                 << "";
        QTest::newRow("paused") << QStringList{"start", "pause"} << StopCaption << ResumeCaption << true
                                << paused << "";
        QTest::newRow("resumed") << QStringList{"start", "pause", "pause"} << StopCaption << PauseCaption
                                 << true << playing << "";
        QTest::newRow("stopped from paused") << QStringList{"start", "pause", "start"} << StartCaption
                                             << PauseCaption << false << stopped << "";
        QTest::newRow("Pause while idle") << QStringList{"pause"} << StartCaption << PauseCaption << false
                                          << stopped << "Please start playing first.";
        QTest::newRow("Pause while stopped")
            << QStringList{"start", "start", "pause"} << StartCaption << PauseCaption << false << stopped
            << "Please start playing first.";
        QTest::newRow("Next while idle")
            << QStringList{"next"} << StopCaption << PauseCaption << true << playing << "";
        QTest::newRow("Previous while paused")
            << QStringList{"start", "pause", "prev"} << StopCaption << PauseCaption << true << playing << "";
    }
    void commandsFollowTheStateTable() {
        QFETCH(QStringList, commands);
        QFETCH(QString, startCaption);
        QFETCH(QString, pauseCaption);
        QFETCH(bool, isPlaying);
        QFETCH(int, playerState);
        QFETCH(QString, message);
        PlaybackWindow w;
        w.inOrder();
        w.fill(m_files);
        for (const QString& command : commands) {
            if (command == QLatin1String("start")) {
                w.form->PushButton1->click();
            } else if (command == QLatin1String("pause")) {
                w.form->PushButton4->click();
            } else if (command == QLatin1String("next")) {
                w.form->PushButton7->click();
            } else {
                w.form->PushButton6->click();
            }
        }
        QCOMPARE(w.form->PushButton1->text(), startCaption);
        QCOMPARE(w.form->PushButton4->text(), pauseCaption);
        QCOMPARE(w.form->IsPlaying, isPlaying);
        QCOMPARE(static_cast<int>(w.form->Player->State()), playerState);
        QCOMPARE(w.boxTexts().join(QLatin1Char('|')), message);
    }

    void closingTheWindowStopsPlayback() {
        PlaybackWindow w;
        w.inOrder();
        w.fill(m_files);
        w.form->PushButton1_Click();
        QCOMPARE(w.form->Player->State(), PlayerState::Playing);
        QVERIFY(w.form->close());
        QCOMPARE(w.form->Player->State(), PlayerState::Stopped);
    }

    void startWhilePlayingAsksToStopFirst() {
        PlaybackWindow w;
        w.fill(m_files);
        w.form->IsPlaying = true; // playing, though the caption still offers Start
        w.form->PushButton1_Click();
        QCOMPARE(w.boxTexts(), QStringList{QStringLiteral("Please stop playing first.")});
        QCOMPARE(w.form->PushButton1->text(), StartCaption);
    }

    void volumeFollowsTheSlider_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("level");
        QTest::newRow("0 is silence") << 0 << -10000;
        QTest::newRow("1") << 1 << -990;
        QTest::newRow("50") << 50 << -500;
        QTest::newRow("99") << 99 << -10;
        QTest::newRow("100 is full") << 100 << 0;
    }
    void volumeFollowsTheSlider() {
        QFETCH(int, position);
        QFETCH(int, level);
        QCOMPARE(PlaybackSettings::VolumeFromSlider(position), level);
        PlaybackWindow w;
        w.inOrder();
        w.fill(m_files);
        w.form->PushButton1_Click();
        w.form->Slider1->setValue(position);
        QCOMPARE(w.form->Player->Volume(), level);
        QCOMPARE(w.settings.read(QStringLiteral("Volume Level"), -1), QString::number(position));
        // The next file plays at the same level, not at full volume.
        w.form->PushButton7_Click();
        QCOMPARE(w.playing(), QStringLiteral("b.mp3"));
        QCOMPARE(w.form->Player->Volume(), level);
    }

    void aOneSecondIntroMovesOnInTime() {
        PlaybackWindow w(QStringLiteral("1"));
        w.inOrder();
        w.fill(m_files);
        QElapsedTimer clock;
        clock.start();
        w.form->PushButton1_Click();
        QVERIFY(waitFor([&] { return w.playing() == QLatin1String("b.mp3"); }, 4000));
        const qint64 first = clock.elapsed();
        QVERIFY(waitFor([&] { return w.playing() == QLatin1String("c.mp3"); }, 4000));
        const qint64 second = clock.elapsed() - first;
        // One second each; the bound is loose because the machine is shared.
        for (const qint64 ms : {first, second}) {
            QVERIFY2(ms >= 950 && ms < 1900, qPrintable(QString::number(ms)));
        }
        QVERIFY(w.prompts.boxes.isEmpty());
    }

    void stopKeepsTheNextIntroFromStarting() {
        PlaybackWindow w(QStringLiteral("1"));
        w.inOrder();
        w.fill(m_files);
        w.form->PushButton1_Click();
        QVERIFY(waitFor([&] { return w.form->Player->Position() > 0.8; }, 3000));
        w.form->PushButton1_Click();
        QVERIFY(!w.form->tmrTimer->isActive());
        const double at = w.form->Player->Position();
        QTest::qWait(600);
        QCOMPARE(w.playing(), QStringLiteral("a.mp3"));
        QVERIFY(std::abs(w.form->Player->Position() - at) < 0.05);
        QCOMPARE(w.form->PushButton1->text(), StartCaption);
    }

    void pauseDoesNotCountTowardsTheIntro() {
        PlaybackWindow w(QStringLiteral("1"));
        w.inOrder();
        w.fill(m_files);
        w.form->PushButton1_Click();
        QVERIFY(waitFor([&] { return w.form->Player->Position() > 0.5; }, 3000));
        w.form->PushButton4_Click();
        QTest::qWait(1000);
        QCOMPARE(w.playing(), QStringLiteral("a.mp3"));
        w.form->PushButton4_Click();
        QVERIFY(waitFor([&] { return w.playing() == QLatin1String("b.mp3"); }, 3000));
    }

    void aFileShorterThanTheIntroMovesOnAtItsEnd() {
        const QString short16 = m_dir.filePath(QStringLiteral("short.mp3"));
        QVERIFY(makeTone(short16, 1.6, 700)); // rounds to 2 s, plays 1.6 s
        PlaybackWindow w;
        w.inOrder();
        w.fill({short16, m_files[0]});
        QElapsedTimer clock;
        clock.start();
        w.form->PushButton1_Click();
        QCOMPARE(w.form->IntroEnd, 2);
        QVERIFY(waitFor([&] { return w.playing() == QLatin1String("a.mp3"); }, 4000));
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    }

    void aFileThatCannotBePlayedIsPassedOverAndNamed() {
        const QString broken = m_dir.filePath(QStringLiteral("broken.mp3"));
        QVERIFY(makeNonMedia(broken));
        PlaybackWindow w;
        w.inOrder();
        w.fill({broken, m_files[1]});
        w.form->PushButton1_Click();
        QCOMPARE(w.form->Player->duration(), 0.0);
        QVERIFY(waitFor([&] { return w.playing() == QLatin1String("b.mp3"); }, 1500));
        QVERIFY(w.prompts.boxes.isEmpty());
        QVERIFY2(w.form->StatusLine->toolTip().startsWith(
                     QStringLiteral("Could not play \u201cbroken.mp3\u201d.")),
                 qPrintable(w.form->StatusLine->toolTip()));
    }

    void withoutASoundDeviceItPlaysOnAndSaysSoOnce() {
        PlaybackWindow w;
        qunsetenv("BRINDLECUE_AUDIO_SINK"); // the desktop's default output, which has no device here
        w.inOrder();
        w.fill(m_files);
        w.form->PushButton1_Click();
        w.form->PushButton7_Click();
        QVERIFY(waitFor([&] { return w.form->Player->Position() > 0.2; }, 3000));
        useSilentRealTimeOutput();
        QCOMPARE(w.boxTexts(),
                 QStringList{QStringLiteral("No audio output was found: the files play without sound.")});
        QCOMPARE(w.playing(), QStringLiteral("b.mp3"));
    }

    void theStatusLineShowsFilePlaceAndTimeLeft() {
        PlaybackWindow w;
        w.inOrder();
        w.fill(m_files);
        w.form->ListView2->select(2);
        w.form->PushButton1_Click();
        QVERIFY(waitFor([&] { return w.form->Player->Position() > 0.2; }, 3000));
        QTest::qWait(150);
        QCOMPARE(w.form->StatusLine->toolTip(), QStringLiteral("b.mp3 \u2014 2 of 3 \u2014 3 s left"));
        QCOMPARE(IntroStatus::text(QStringLiteral("/m/x.mp3"), 12, 3450, 7, QString()),
                 QStringLiteral("x.mp3 \u2014 12 of 3,450 \u2014 7 s left"));
    }
};

int main(int argc, char* argv[]) {
    rankOutRealSoundOutputs();
    QApplication app(argc, argv);
    TestTransport test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_transport.moc"
