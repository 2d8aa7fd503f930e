// The player over the real engine, playing generated MP3 files through a silent sink
// that keeps real time.

#include "core/audition/mediaengine.h"
#include "core/audition/clsmusic.h"
#include "support/tones.h"
#include "support/waitfor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

clsMusic newPlayer() {
    return clsMusic(createMediaEngine());
}

} // namespace

class TestClsMusic : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_twoSeconds;
    QString m_oneSecond;

private slots:
    void initTestCase() {
        useSilentRealTimeOutput();
        m_twoSeconds = m_dir.filePath(QStringLiteral("two seconds.mp3"));
        m_oneSecond = m_dir.filePath(QStringLiteral("one%20second #1.mp3"));
        QVERIFY(makeTone(m_twoSeconds, 2.0, 440));
        QVERIFY(makeTone(m_oneSecond, 1.0, 880));
    }

    void beforeAnyFileNothingHappensAndReadsGiveZero() {
        clsMusic player = newPlayer();
        player.setVolume(-500); // lost: no file yet
        player.Play();
        QCOMPARE(player.State(), PlayerState::Stopped);
        QCOMPARE(player.duration(), 0.0);
        QCOMPARE(player.Position(), 0.0);
        QCOMPARE(player.Volume(), 0);
        QCOMPARE(player.Balance(), 0);
        QCOMPARE(player.Speed(), 0.0);
        QCOMPARE(player.Width(), 0);
        QVERIFY(!player.HasAudio());
        QVERIFY(player.fileName().isEmpty());
    }

    void playPauseStopKeepThePosition() {
        clsMusic player = newPlayer();
        player.setFileName(m_twoSeconds);
        QCOMPARE(player.fileName(), m_twoSeconds);
        QVERIFY2(std::abs(player.duration() - 2.0) < 0.1, qPrintable(QString::number(player.duration())));
        QVERIFY(player.HasAudio());
        QVERIFY(!player.HasVideo());
        QCOMPARE(player.Width(), 0);
        QCOMPARE(player.Height(), 0);
        QCOMPARE(player.State(), PlayerState::Paused); // opened, not started

        player.Play();
        QCOMPARE(player.State(), PlayerState::Playing);
        QVERIFY(waitFor([&] { return player.Position() > 0.3; }, 3000));
        player.Pause();
        QCOMPARE(player.State(), PlayerState::Paused);
        const double paused = player.Position();
        QTest::qWait(300);
        QVERIFY(std::abs(player.Position() - paused) < 0.05);

        player.StopPlaying();
        QCOMPARE(player.State(), PlayerState::Stopped);
        QVERIFY(std::abs(player.Position() - paused) < 0.05);
        player.Play(); // resumes where it stopped
        QCOMPARE(player.State(), PlayerState::Playing);
        QVERIFY(player.Position() >= paused - 0.05);
        QVERIFY(player.Position() < paused + 0.5);
    }

    void playAfterTheEndStartsAgain() {
        clsMusic player = newPlayer();
        player.setFileName(m_oneSecond);
        player.Play();
        QVERIFY(waitFor([&] { return player.atEnd(); }, 4000));
        QCOMPARE(player.Position(), player.duration());
        player.Play();
        QVERIFY(player.Position() < 0.3);
        QVERIFY(waitFor([&] { return player.Position() > 0.2; }, 3000));
        QVERIFY(!player.atEnd());
    }

    void aRateSetBeforePlayingIsKept() {
        clsMusic player = newPlayer();
        player.setFileName(m_twoSeconds);
        player.setSpeed(2.0);
        QTest::qWait(100); // long enough for the first run to preroll again
        QElapsedTimer clock;
        clock.start();
        player.Play();
        QVERIFY(waitFor([&] { return player.Position() > 0.8; }, 3000));
        // At the normal rate 0.8 s of the file would take at least 800 ms.
        QVERIFY2(clock.elapsed() < 760, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(player.Speed(), 2.0);
    }

    void loadingAnotherFileWaitsForPlay() {
        clsMusic player = newPlayer();
        player.setFileName(m_twoSeconds);
        player.Play();
        player.setFileName(m_oneSecond);
        QCOMPARE(player.fileName(), m_oneSecond);
        QVERIFY(player.State() != PlayerState::Playing);
        QTest::qWait(200);
        QCOMPARE(player.Position(), 0.0);
    }

    // A file opened ahead is the one that plays, from its start, and the one before goes quiet.
    void aFileOpenedAheadPlaysFromItsStart() {
        clsMusic player = newPlayer();
        player.setFileName(m_twoSeconds);
        player.Play();
        QVERIFY(waitFor([&] { return player.Position() > 0.3; }, 3000));
        player.prepare(m_oneSecond);
        QVERIFY(player.switchLead(m_oneSecond) > 0.0);
        QCOMPARE(player.switchLead(m_twoSeconds), 0.0);
        QTest::qWait(300); // the prepared file waits; the playing one goes on
        QCOMPARE(player.fileName(), m_twoSeconds);
        QVERIFY(player.Position() > 0.6);
        player.setFileName(m_oneSecond);
        QVERIFY(std::abs(player.duration() - 1.0) < 0.1);
        QVERIFY(player.Position() < 0.05);
        player.Play();
        QVERIFY(waitFor([&] { return player.atEnd(); }, 3000));
        // Opened ahead, then not wanted: nothing is left behind.
        const QString fake = m_dir.filePath(QStringLiteral("ahead.mp3"));
        QVERIFY(makeNonMedia(fake));
        player.prepare(fake);
        QCOMPARE(player.switchLead(fake), 0.0);
        player.setFileName(m_twoSeconds);
        QVERIFY(player.isPlayable());
        // Opened ahead, then gone before its turn: it cannot be played, and says so.
        const QString vanishing = m_dir.filePath(QStringLiteral("vanishing.mp3"));
        QVERIFY(QFile::copy(m_oneSecond, vanishing));
        player.prepare(vanishing);
        QVERIFY(player.switchLead(vanishing) > 0.0);
        QVERIFY(QFile::remove(vanishing));
        player.setFileName(vanishing);
        QVERIFY(!player.isPlayable());
        QCOMPARE(player.duration(), 0.0);
    }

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
    void clamps() {
        QFETCH(QString, member);
        QFETCH(double, given);
        QFETCH(double, expected);
        clsMusic player = newPlayer();
        player.setFileName(m_twoSeconds);
        if (member == QLatin1String("Volume")) {
            player.setVolume(static_cast<int>(given));
            QCOMPARE(player.Volume(), static_cast<int>(expected));
        } else if (member == QLatin1String("Balance")) {
            player.setBalance(static_cast<int>(given));
            QCOMPARE(player.Balance(), static_cast<int>(expected));
        } else if (member == QLatin1String("Speed")) {
            player.setSpeed(given);
            QCOMPARE(player.Speed(), expected);
        } else {
            player.setPosition(given);
            const double wanted = expected < 0 ? player.duration() : expected;
            QVERIFY2(std::abs(player.Position() - wanted) < 0.03,
                     qPrintable(QString::number(player.Position())));
        }
    }

    void aFileThatIsNotMediaRaisesNothing() {
        const QString fake = m_dir.filePath(QStringLiteral("not media.mp3"));
        QVERIFY(makeNonMedia(fake));
        clsMusic player = newPlayer();
        player.setFileName(fake);
        QCOMPARE(player.fileName(), fake);
        QCOMPARE(player.duration(), 0.0);
        QVERIFY(!player.HasAudio());
        QVERIFY(!player.isPlayable());
        player.Play();
        player.setPosition(1.0);
        QCOMPARE(player.State(), PlayerState::Stopped);
        // The next good file plays as usual.
        player.setFileName(m_oneSecond);
        QVERIFY(player.isPlayable());
        QVERIFY(player.duration() > 0.9);
    }

    void aVariableRateFileWithoutHeaderHasItsLength() {
        const QString vbr = m_dir.filePath(QStringLiteral("vbr.mp3"));
        QVERIFY(makeTone(vbr, 3.0, 660, Encoding::VariableWithoutHeader));
        clsMusic player = newPlayer();
        player.setFileName(vbr);
        QVERIFY2(std::abs(player.duration() - 3.0) < 0.1, qPrintable(QString::number(player.duration())));
    }

    void releaseLetsGoOfTheFile() {
        clsMusic player = newPlayer();
        player.setFileName(m_twoSeconds);
        player.Play();
        player.Release();
        QVERIFY(player.fileName().isEmpty());
        QCOMPARE(player.State(), PlayerState::Stopped);
        QCOMPARE(player.duration(), 0.0);
    }

    // With no sound device the default output plays silently; the player says so.
    void noSoundDeviceIsNoticed() {
        const QByteArray chosen = qgetenv("BRINDLECUE_AUDIO_SINK");
        qunsetenv("BRINDLECUE_AUDIO_SINK");
        clsMusic player = newPlayer();
        player.setFileName(m_oneSecond);
        qputenv("BRINDLECUE_AUDIO_SINK", chosen);
        QVERIFY(player.isPlayable());
        QVERIFY(player.hasSilentOutput());
        player.Play();
        QVERIFY(waitFor([&] { return player.Position() > 0.2; }, 3000)); // still keeps time
    }
};

int main(int argc, char* argv[]) {
    rankOutRealSoundOutputs();
    QCoreApplication app(argc, argv);
    TestClsMusic test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_clsmusic.moc"
