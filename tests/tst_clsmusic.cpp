// The player over the real engine, playing generated MP3 files through a silent sink
// that keeps real time: what it adds to the engine (tst_engine): reads before any file, a
// file named and held ready, its units and limits, the end of a file and the silent output.
// Opening is asynchronous: each test waits for the player's signal.

#include <memory>

#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "core/audition/clsmusic.h"
#include "core/audition/mediaengine.h"
#include "engine/mediaenginefactory.h"
#include "support/introsignals.h"
#include "support/tones.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

// A fresh player over a fresh engine for each test, so no state carries over from one test to the
// next.
std::unique_ptr<clsMusic> newPlayer() {
    return std::make_unique<clsMusic>(createMediaEngine());
}

} // namespace

class TestClsMusic : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made once in initTestCase and shared by every test that loads it.
    QString m_twoSeconds;
    QString m_oneSecond;

private slots:
    void initTestCase() {
        useSilentRealTimeOutput();
        m_twoSeconds = m_dir.filePath(QStringLiteral("two seconds.mp3"));
        // The name holds "%20" and "#", which a URL would read as an escape and a fragment; tests
        // compare fileName() and heardFile() with the path exactly as given.
        m_oneSecond = m_dir.filePath(QStringLiteral("one%20second #1.mp3"));
        QVERIFY(makeTone(m_twoSeconds, 2.0, 440));
        QVERIFY(makeTone(m_oneSecond, 1.0, 880));
    }

    void beforeAnyFileNothingHappensAndReadsGiveZero() {
        auto player = newPlayer();
        player->Play();
        QCOMPARE(player->State(), PlayerState::Stopped);
        QCOMPARE(player->duration(), 0.0);
        QCOMPARE(player->Position(), 0.0);
        QCOMPARE(player->Volume(), 0);
        QCOMPARE(player->Balance(), 0);
        QCOMPARE(player->Speed(), 0.0);
        QCOMPARE(player->Width(), 0);
        QCOMPARE(player->Height(), 0);
        QVERIFY(!player->HasAudio());
        QVERIFY(!player->HasVideo());
        QVERIFY(player->fileName().isEmpty());
        QCOMPARE(player->heardIntro(), quint64(0));
    }

    void playAfterTheEndStartsAgain() {
        auto player = newPlayer();
        QVERIFY(IntroSignals::load(*player, m_oneSecond));
        player->Play();
        QTRY_VERIFY_WITH_TIMEOUT(player->atEnd(), 8000);
        // At the end the position rests exactly on the length, not a little short of it.
        QCOMPARE(player->Position(), player->duration());
        player->Play();
        QVERIFY(!player->atEnd());
        // A second Play rewinds: the position is near zero at once, and its rise past 0.2 shows
        // that it really plays.
        QVERIFY(player->Position() < 0.3);
        QTRY_VERIFY_WITH_TIMEOUT(player->Position() > 0.2, 5000);
        QCOMPARE(player->State(), PlayerState::Playing);
    }

    // A file named is opened and held at its start, paused, even while another plays; Release
    // lets go of it, name and all.
    void loadingAnotherFileWaitsForPlay() {
        auto player = newPlayer();
        QVERIFY(IntroSignals::load(*player, m_twoSeconds));
        player->Play();
        QVERIFY(IntroSignals::load(*player, m_oneSecond));
        QCOMPARE(player->fileName(), m_oneSecond);
        QCOMPARE(player->heardFile(), m_oneSecond);
        QCOMPARE(player->State(), PlayerState::Paused);
        // Long enough that a playing file would have moved, so the new file must still be at zero
        // while paused.
        QTest::qWait(200);
        QCOMPARE(player->Position(), 0.0);
        QVERIFY(std::abs(player->duration() - 1.0) < 0.1);
        player->Release();
        QVERIFY(player->fileName().isEmpty());
        QCOMPARE(player->duration(), 0.0);
        QCOMPARE(player->State(), PlayerState::Stopped);
    }

    // Volume runs from -10000 to 0 and balance from -10000 to 10000, speed has a floor of 0.1, and
    // positions stay between 0 and the file's length.
    void clamps_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("expected");
        QTest::newRow("volume above full") << "Volume" << 500.0 << 0.0;
        QTest::newRow("volume below silence") << "Volume" << -20000.0 << -10000.0;
        QTest::newRow("volume -500") << "Volume" << -500.0 << -500.0;
        QTest::newRow("balance right of right") << "Balance" << 10001.0 << 10000.0;
        QTest::newRow("balance left of left") << "Balance" << -10001.0 << -10000.0;
        QTest::newRow("balance 2500") << "Balance" << 2500.0 << 2500.0;
        QTest::newRow("speed 0") << "Speed" << 0.0 << 0.1;
        QTest::newRow("speed 0.05") << "Speed" << 0.05 << 0.1;
        QTest::newRow("speed 1.5") << "Speed" << 1.5 << 1.5;
        QTest::newRow("position before the start") << "Position" << -3.0 << 0.0;
        QTest::newRow("position past the end") << "Position" << 99.0 << -1.0; // -1: the length
        QTest::newRow("position 0.5") << "Position" << 0.5 << 0.5;
    }
    // Each row loads the two-second file first, so the position has a length to be clamped to.
    void clamps() {
        QFETCH(QString, member);
        QFETCH(double, given);
        QFETCH(double, expected);
        auto player = newPlayer();
        QVERIFY(IntroSignals::load(*player, m_twoSeconds));
        if (member == QLatin1String("Volume")) {
            player->setVolume(static_cast<int>(given));
            QCOMPARE(player->Volume(), static_cast<int>(expected));
        } else if (member == QLatin1String("Balance")) {
            player->setBalance(static_cast<int>(given));
            QCOMPARE(player->Balance(), static_cast<int>(expected));
        } else if (member == QLatin1String("Speed")) {
            player->setSpeed(given);
            QCOMPARE(player->Speed(), expected);
        } else {
            player->setPosition(given);
            // A negative expectation means the file's length, which is known only once the file is
            // loaded: asking for 99 s lands on about 2.0 s.
            const double wanted = expected < 0 ? player->duration() : expected;
            // The position is polled rather than read once, for up to 5 s, and it is printed if it
            // never comes within 30 ms of the wanted value.
            QTRY_VERIFY2_WITH_TIMEOUT(std::abs(player->Position() - wanted) < 0.03,
                                      qPrintable(QString::number(player->Position())), 5000);
        }
    }

    // With no sound device the player says so once it is to play, and plays on silently.
    void noSoundDeviceIsNoticed() {
        // With the chosen sink taken away, the player falls back to the desktop's default output,
        // which main has ranked down to a silent one.
        const QByteArray chosen = qgetenv("BRINDLECUE_AUDIO_SINK");
        qunsetenv("BRINDLECUE_AUDIO_SINK");
        auto player = newPlayer();
        const bool loaded = IntroSignals::load(*player, m_oneSecond);
        // Put back before the check, so that a failed load does not leave later tests without the
        // silent sink.
        qputenv("BRINDLECUE_AUDIO_SINK", chosen);
        QVERIFY(loaded);
        QSignalSpy lost(player.get(), &clsMusic::soundOutputLost);
        player->Play();
        // The signal may already have come during Play, so the count is checked before waiting.
        QVERIFY(lost.count() > 0 || lost.wait(5000));
        QVERIFY(!lost.first().first().toString().isEmpty()); // the reason
        QVERIFY(player->facts().silentOutput);
        QTRY_VERIFY_WITH_TIMEOUT(player->Position() > 0.2, 5000); // still keeps time
    }
};

int main(int argc, char* argv[]) {
    // The ranking must be in the environment before the application or any engine exists, hence a
    // main of its own rather than the test macro.
    rankOutRealSoundOutputs();
    QCoreApplication app(argc, argv);
    TestClsMusic test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_clsmusic.moc"
