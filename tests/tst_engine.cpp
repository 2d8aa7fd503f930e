// The media engine's contract over real GStreamer, mostly through the player (clsMusic):
// asynchronous opening and its failures, the intro's end and its follower, the transport,
// letting go of files, and the output's settings carried from file to file. Generated MP3
// files play through a silent sink that keeps real time.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/audition/clsmusic.h"
#include "core/audition/mediaengine.h"
#include "engine/mediaenginefactory.h"
#include "support/introsignals.h"
#include "support/outputrecording.h"
#include "support/tones.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

using Kind = IntroEvent::Kind;

// Generous: a busy machine may take its time, and no test waits for this unless it fails.
constexpr int Patience = 10000;

std::unique_ptr<clsMusic> newPlayer() {
    return std::make_unique<clsMusic>(createMediaEngine());
}

// Whether this process holds the file open.
bool heldOpen(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) == target) {
            return true;
        }
    }
    return false;
}

// The highest sample level of each channel in a file of signed 16-bit stereo samples.
std::pair<int, int> stereoPeaksOf(const QString& rawPath) {
    QFile file(rawPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {-1, -1};
    }
    const QByteArray data = file.readAll();
    int peaks[2] = {0, 0};
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const auto sample =
            static_cast<qint16>(static_cast<quint8>(data[i]) | (static_cast<quint8>(data[i + 1]) << 8));
        int& peak = peaks[(i / 2) % 2];
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return {peaks[0], peaks[1]};
}

// The frequency (from zero crossings of the left channel) of the 100 ms that follow the first
// `seconds` of sound in a recording of signed 16-bit stereo samples; 0 when there is none.
double frequencyAfterTheFirstTone(const QString& rawPath, double seconds) {
    QFile file(rawPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    const QByteArray data = file.readAll();
    const auto frames = data.size() / 4;
    auto left = [&](qsizetype frame) {
        return static_cast<qint16>(static_cast<quint8>(data[frame * 4]) |
                                   (static_cast<quint8>(data[frame * 4 + 1]) << 8));
    };
    qsizetype first = 0;
    while (first < frames && std::abs(left(first)) < 500) {
        ++first;
    }
    // Past the cut's fade, 100 ms of the next file.
    const qsizetype from = first + static_cast<qsizetype>((seconds + 0.02) * 44100);
    const qsizetype to = from + 4410;
    if (to > frames) {
        return 0.0;
    }
    int crossings = 0;
    for (qsizetype i = from + 1; i < to; ++i) {
        if ((left(i - 1) < 0) != (left(i) < 0)) {
            ++crossings;
        }
    }
    return crossings / 2.0 / 0.1;
}

// Signed 16-bit stereo samples of a recording, the left channel only.
std::vector<int> leftChannelOf(const QString& rawPath) {
    QFile file(rawPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = file.readAll();
    std::vector<int> left;
    left.reserve(static_cast<std::size_t>(data.size() / 4));
    for (qsizetype i = 0; i + 3 < data.size(); i += 4) {
        left.push_back(
            static_cast<qint16>(static_cast<quint8>(data[i]) | (static_cast<quint8>(data[i + 1]) << 8)));
    }
    return left;
}

// The file as the program's decoding makes it from its start, recorded the way the output is
// (stereo float at 44.1 kHz, then 16-bit): the sound each moment of the file has.
std::vector<int> decodedFromItsStart(const QString& path, const QString& rawPath) {
    QProcess launch;
    launch.start(QStringLiteral("gst-launch-1.0"),
                 {QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + path,
                  QStringLiteral("!"), QStringLiteral("decodebin"), QStringLiteral("!"),
                  QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("audioresample"),
                  QStringLiteral("!"), QStringLiteral("audio/x-raw,format=F32LE,channels=2,rate=44100"),
                  QStringLiteral("!"), QStringLiteral("audioconvert"), QStringLiteral("!"),
                  QStringLiteral("audio/x-raw,format=S16LE,channels=2"), QStringLiteral("!"),
                  QStringLiteral("filesink"), QStringLiteral("location=") + rawPath});
    if (!launch.waitForFinished(30000) || launch.exitCode() != 0) {
        qWarning("gst-launch-1.0 failed (scripts/install-deps installs gstreamer1.0-tools)");
        return {};
    }
    return leftChannelOf(rawPath);
}

// The highest nice value among this process's threads now.
int highestThreadNice() {
    int highest = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue; // the thread ended meanwhile
        }
        // After the name in parentheses, the 19th field from there is the nice value.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16) {
            highest = std::max(highest, fields[16].toInt());
        }
    }
    return highest;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_two;
    QString m_three;
    QString m_one;

private slots:
    void initTestCase() {
        useSilentRealTimeOutput();
        m_two = m_dir.filePath(QStringLiteral("two.mp3"));
        m_three = m_dir.filePath(QStringLiteral("three.mp3"));
        m_one = m_dir.filePath(QStringLiteral("one.mp3"));
        QVERIFY(makeTone(m_two, 2.0, 440));
        QVERIFY(makeTone(m_three, 3.0, 550));
        QVERIFY(makeTone(m_one, 1.0, 660));
    }

    void startedWithItsFacts_data() {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<double>("seconds");
        QTest::newRow("constant bit rate") << static_cast<int>(Encoding::ConstantBitRate) << 2.0;
        QTest::newRow("variable bit rate without header")
            << static_cast<int>(Encoding::VariableWithoutHeader) << 3.0;
    }
    void startedWithItsFacts() {
        QFETCH(int, encoding);
        QFETCH(double, seconds);
        const QString path = m_dir.filePath(QStringLiteral("facts %1.mp3").arg(encoding));
        QVERIFY(makeTone(path, seconds, 770, static_cast<Encoding>(encoding)));
        auto player = newPlayer();
        IntroSignals heard(*player);
        const quint64 id = player->startIntro(path, 1.0);
        QVERIFY(heard.waitFor(Kind::Started, id, Patience));
        const MediaFacts facts = heard.event(Kind::Started, id).facts;
        QVERIFY2(std::abs(facts.duration - seconds) < 0.1, qPrintable(QString::number(facts.duration)));
        QCOMPARE(facts.startOffset, 0.0);
        QVERIFY(facts.hasAudio);
        QVERIFY(!facts.hasVideo);
        QVERIFY(!facts.silentOutput);
        QVERIFY(facts.note.isEmpty());
        QCOMPARE(player->heardIntro(), id);
        QCOMPARE(player->heardFile(), path);
        QCOMPARE(player->State(), PlayerState::Playing);
    }

    void aFileThatCannotBePlayedFails_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<MediaEngine::Failure>("failure");
        QTest::newRow("missing") << "absent.mp3"
                                 << "none" << MediaEngine::Failure::Missing;
        QTest::newRow("folder") << "folder.mp3"
                                << "folder" << MediaEngine::Failure::Missing;
        QTest::newRow("hidden name") << ".hidden.mp3"
                                     << "tone" << MediaEngine::Failure::Missing;
        QTest::newRow("not media") << "text.mp3"
                                   << "text" << MediaEngine::Failure::Unplayable;
        QTest::newRow("zero bytes") << "empty.mp3"
                                    << "empty" << MediaEngine::Failure::Unplayable;
    }
    void aFileThatCannotBePlayedFails() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(MediaEngine::Failure, failure);
        const QString path = m_dir.filePath(name);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("tone")) {
            QVERIFY(QFile::copy(m_one, path));
        } else if (kind == QLatin1String("text")) {
            QVERIFY(makeNonMedia(path));
        } else if (kind == QLatin1String("empty")) {
            QFile empty(path);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        auto player = newPlayer();
        IntroSignals heard(*player);
        const quint64 id = player->startIntro(path, 1.0);
        QVERIFY(heard.waitFor(Kind::Failed, id, Patience));
        QCOMPARE(heard.event(Kind::Failed, id).failure, failure);
        QVERIFY(!heard.has(Kind::Started, id));
        QCOMPARE(player->heardIntro(), quint64(0));
        QCOMPARE(player->State(), PlayerState::Stopped);
    }

    // A FIFO nobody writes to stands for a stalled network mount: opening it never ends.
    void aFileThatIsNeverReadyTimesOutWhileEventsRun() {
        const QString fifo = m_dir.filePath(QStringLiteral("stalled.mp3"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        auto player = newPlayer();
        IntroSignals heard(*player);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(50);
        const quint64 stalled = player->startIntro(fifo, 1.0);
        QVERIFY(heard.waitFor(Kind::Failed, stalled, MediaEngine::openLimitMs() + Patience));
        QCOMPARE(heard.event(Kind::Failed, stalled).failure, MediaEngine::Failure::TimedOut);
        QVERIFY2(ticks > 10, qPrintable(QString::number(ticks))); // the event loop kept running
        // The worker that still hangs on it does not keep the next file from playing.
        const quint64 next = player->startIntro(m_one, 1.0);
        QVERIFY(heard.waitFor(Kind::Started, next, Patience));
        // Nor does it keep the engine from going away.
        player.reset();
        // Released: the hanging open returns, and its chain is brought down.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
    }

    // Where an intro ends, measured on the output itself: its tone sounds for its length (or
    // its whole file) to within a few milliseconds, then the follower's takes over; the
    // follower, with none of its own, ends and its file plays on.
    void theIntroEndsAtItsLength_data() {
        QTest::addColumn<double>("length");
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("endsAt");
        QTest::newRow("half a second") << 0.5 << "two" << 0.5;
        QTest::newRow("shorter than its file's end") << 1.5 << "two" << 1.5;
        QTest::newRow("longer than the file: plays it whole") << 3.0 << "one" << 1.0;
        QTest::newRow("never below 0.1 s") << 0.0 << "two" << 0.1;
    }
    void theIntroEndsAtItsLength() {
        QFETCH(double, length);
        QFETCH(QString, file);
        QFETCH(double, endsAt);
        const bool one = file == QLatin1String("one");
        const QString recording = m_dir.filePath(QStringLiteral("ends %1.raw").arg(QTest::currentDataTag()));
        recordOutputTo(recording);
        auto player = newPlayer();
        useSilentRealTimeOutput();
        IntroSignals heard(*player);
        const quint64 id = player->startIntro(one ? m_one : m_two, length);
        const quint64 follower = player->followWith(m_three, 0.3);
        QVERIFY(heard.waitFor(Kind::Started, id, Patience));
        QVERIFY(heard.waitFor(Kind::Started, follower, Patience));
        QVERIFY(heard.waitFor(Kind::Ended, follower, Patience));
        QVERIFY(!heard.has(Kind::Ended, id));
        QCOMPARE(player->heardIntro(), follower);
        QCOMPARE(player->State(), PlayerState::Playing);
        QCOMPARE(heard.events.size(), 3);
        player.reset();

        const OutputRecording output(recording);
        const OutputRecording::Sounding intro = output.find(one ? 660 : 440);
        const OutputRecording::Sounding next = output.find(550, intro.end);
        QVERIFY2(intro.frequency > 0 && next.frequency > 0, qPrintable(output.describe()));
        QVERIFY2(std::abs(intro.seconds() - endsAt) < 0.01, qPrintable(output.describe()));
    }

    void theFollowerSoundsAtTheEnd() {
        auto player = newPlayer();
        IntroSignals heard(*player);
        const quint64 first = player->startIntro(m_two, 0.5);
        QVERIFY(heard.waitFor(Kind::Started, first, Patience));
        const quint64 replaced = player->followWith(m_three, 2.0);
        const quint64 second = player->followWith(m_three, 0.4); // replaces the one before
        QVERIFY(heard.waitFor(Kind::Started, second, Patience));
        QVERIFY(!heard.has(Kind::Ended, first));
        QVERIFY(!heard.has(Kind::Started, replaced));
        QVERIFY(heard.event(Kind::Started, second).position < 0.3); // from its start
        QCOMPARE(player->heardIntro(), second);
        QCOMPARE(player->heardFile(), m_three);
        QVERIFY(std::abs(player->duration() - 3.0) < 0.1);
        // Without a follower of its own it ends.
        QVERIFY(heard.waitFor(Kind::Ended, second, Patience));
        QVERIFY(heard.event(Kind::Ended, second).position >= 0.39);
        QVERIFY(heard.event(Kind::Ended, second).position < 1.0); // its own length, not the replaced one's
    }

    // The follower replaced a few milliseconds before the cut, when the output may hold the
    // cut already: either the replacement is in time (the new follower is what sounds and is
    // said to), or the player says it is too late (0) and the old follower is what sounds,
    // said to, with nothing after it. Never the old one and then the new one.
    void aFollowerReplacedJustBeforeTheCut_data() {
        QTest::addColumn<int>("beforeCutMs");
        QTest::newRow("8 ms before the cut") << 8;
        QTest::newRow("15 ms before the cut") << 15;
    }
    void aFollowerReplacedJustBeforeTheCut() {
        QFETCH(int, beforeCutMs);
        constexpr double Length = 0.6;
        // A busy machine may look at the position only after the cut: then the replacement comes
        // after the first intro, which is not what is tested here, and the try is made again.
        for (int attempt = 1;; ++attempt) {
            const QByteArray chosen = qgetenv("BRINDLECUE_AUDIO_SINK");
            const QString recording =
                m_dir.filePath(QStringLiteral("cut %1 try %2.raw").arg(beforeCutMs).arg(attempt));
            // A recording that keeps real time, as a sound device does.
            qputenv(
                "BRINDLECUE_AUDIO_SINK",
                QByteArrayLiteral("audioconvert ! audio/x-raw,format=S16LE,channels=2 ! filesink sync=true "
                                  "location=\"") +
                    QFile::encodeName(recording) + QByteArrayLiteral("\""));
            auto player = newPlayer();
            qputenv("BRINDLECUE_AUDIO_SINK", chosen);
            IntroSignals heard(*player);
            const quint64 first = player->startIntro(m_two, Length);
            QVERIFY(heard.waitFor(Kind::Started, first, Patience));
            const quint64 old = player->followWith(m_three, 0.5);
            QVERIFY(old != 0);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return player->heardIntro() != first ||
                           player->Position() >= Length - beforeCutMs / 1000.0;
                },
                Patience));
            const bool beforeTheCut = player->heardIntro() == first && player->Position() < Length;
            const quint64 replacement = player->followWith(m_one, 0.5);
            if (!beforeTheCut) {
                QVERIFY2(attempt < 5, "the position was never seen just before the cut");
                continue;
            }
            const quint64 sounds = replacement != 0 ? replacement : old;
            const quint64 other = replacement != 0 ? old : quint64(0);
            QVERIFY(heard.waitFor(Kind::Started, sounds, Patience));
            QVERIFY(heard.waitFor(Kind::Ended, sounds, Patience)); // and nothing after it
            QVERIFY(!heard.has(Kind::Started, other));
            QCOMPARE(player->heardFile(), replacement != 0 ? m_one : m_three);
            player.reset();
            // What the recording holds right after the cut is the file said to sound.
            QVERIFY(QFileInfo(recording).size() >= static_cast<qint64>((Length + 0.3) * 44100 * 4));
            const double frequency = frequencyAfterTheFirstTone(recording, Length);
            const double expected = replacement != 0 ? 660.0 : 550.0;
            QVERIFY2(std::abs(frequency - expected) < 40.0,
                     qPrintable(QStringLiteral("%1 Hz heard, %2 Hz said").arg(frequency).arg(expected)));
            return;
        }
    }

    // A seek in the heard file, which then plays to its end (the follower after it): what the
    // output plays from there is the file's own sound at the place asked for, to the frame
    // (with hard cuts, where the seek's first frame shows), and with fades nothing clicks
    // (no step from one sample to the next beyond the sweep's own). The place is measured on
    // the recorded output against the file decoded from its start.
    void aSeekIsHeardAtItsFrame_data() {
        QTest::addColumn<int>("fadeMs");
        QTest::newRow("hard cuts") << 0;
        QTest::newRow("5 ms fades") << 5;
    }
    void aSeekIsHeardAtItsFrame() {
        QFETCH(int, fadeMs);
        constexpr double Seconds = 4.0;
        constexpr double Lowest = 300.0;
        constexpr double Highest = 2300.0;
        constexpr double To = 2.0;
        constexpr qint64 Rate = 44100;
        const QString sweep = m_dir.filePath(QStringLiteral("sweep.mp3"));
        if (!QFile::exists(sweep)) {
            QVERIFY(makeSweep(sweep, Seconds, Lowest, Highest));
        }
        const std::vector<int> file = decodedFromItsStart(sweep, m_dir.filePath(QStringLiteral("sweep.raw")));
        QVERIFY(file.size() > static_cast<std::size_t>(Seconds * Rate * 0.9));
        const QByteArray chosen = qgetenv("BRINDLECUE_AUDIO_SINK");
        const QString recording = m_dir.filePath(QStringLiteral("seek %1.raw").arg(fadeMs));
        qputenv("BRINDLECUE_AUDIO_SINK",
                QByteArrayLiteral("audioconvert ! audio/x-raw,format=S16LE,channels=2 ! filesink sync=true "
                                  "location=\"") +
                    QFile::encodeName(recording) + QByteArrayLiteral("\""));
        auto player = newPlayer();
        qputenv("BRINDLECUE_AUDIO_SINK", chosen);
        IntroOptions options;
        options.fadeMs = fadeMs;
        player->setIntroOptions(options);
        IntroSignals heard(*player);
        const quint64 id = player->startIntro(sweep, 1.0);
        QVERIFY(heard.waitFor(Kind::Started, id, Patience));
        const quint64 follower = player->followWith(m_one, 0.3);
        QTRY_VERIFY_WITH_TIMEOUT(player->Position() > 0.3, Patience);
        player->setIntroLength(std::nullopt);
        player->setPosition(To);
        QVERIFY(player->Position() >= To - 0.001); // at once, as the output will play it
        QVERIFY(heard.waitFor(Kind::Started, follower, Patience));
        QVERIFY(!heard.has(Kind::Ended, id));
        QVERIFY(heard.waitFor(Kind::Ended, follower, Patience));
        player.reset();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recording).size() > static_cast<qint64>(2.6 * Rate * 4), Patience);

        const std::vector<int> out = leftChannelOf(recording);
        const OutputRecording output(recording);
        const OutputRecording::Sounding next = output.find(660);
        QVERIFY2(next.frequency > 0, qPrintable(output.describe()));
        // Half a second before the file's end (where the follower came in), the output plays
        // the file at a fixed distance from its decoding from the start: found by matching.
        const qint64 probe = next.start - Rate / 2;
        constexpr qint64 ProbeFrames = 2048;
        const auto differs = [&](qint64 at, qint64 lag) {
            const qint64 in = at + lag;
            return in < 0 || in >= static_cast<qint64>(file.size()) ||
                   std::abs(out[static_cast<std::size_t>(at)] - file[static_cast<std::size_t>(in)]) > 128;
        };
        qint64 lag = 0;
        double best = -1.0;
        const qint64 around = static_cast<qint64>(file.size()) - Rate / 2 - probe;
        for (qint64 candidate = around - Rate / 10; candidate <= around + Rate / 10; ++candidate) {
            double sum = 0.0;
            for (qint64 i = probe;
                 i < probe + ProbeFrames && i + candidate < static_cast<qint64>(file.size()); ++i) {
                const double d =
                    out[static_cast<std::size_t>(i)] - file[static_cast<std::size_t>(i + candidate)];
                sum += d * d;
            }
            if (best < 0.0 || sum < best) {
                best = sum;
                lag = candidate;
            }
        }
        // Back from the probe, for as long as the output is that stretch of the file.
        qint64 first = probe;
        while (first > 0 && !differs(first - 1, lag)) {
            --first;
        }
        QVERIFY2(!differs(probe, lag), "the output after the seek is not the file's sound");
        const qint64 landed = first + lag;
        const qint64 wanted = static_cast<qint64>(std::llround(To * Rate));
        const qint64 fadeFrames = fadeMs * Rate / 1000;
        QVERIFY2(
            landed >= wanted - 1 && landed <= wanted + fadeFrames + 1,
            qPrintable(
                QStringLiteral("heard from frame %1 of the file, asked for %2").arg(landed).arg(wanted)));
        if (fadeMs > 0) {
            // The sweep's steepest step is at its highest frequency.
            const double steepest = 12000.0 * 2.0 * std::numbers::pi * Highest / Rate;
            int largest = 0;
            const auto end = std::min(out.size(), static_cast<std::size_t>(next.start + Rate / 5));
            for (std::size_t i = 1; i < end; ++i) {
                largest = std::max(largest, std::abs(out[i] - out[i - 1]));
            }
            QVERIFY2(
                largest < steepest * 1.25,
                qPrintable(
                    QStringLiteral("a step of %1 (the sweep's own reach %2)").arg(largest).arg(steepest)));
        }
    }

    // The overview of a file (its loudness over its whole length) is worked out while the intro
    // before it plays: it is there the moment the file's intro begins. The first file's comes
    // as soon as it is worked out.
    void theOverviewIsReadyWhenTheFollowerBegins() {
        constexpr int Rate = 44100;
        constexpr double Half = 10.0;
        const QString halves = m_dir.filePath(QStringLiteral("quiet then loud.mp3"));
        QByteArray pcm(static_cast<qsizetype>(2 * Half * Rate) * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < pcm.size() / 2; ++i) {
            const double level = i < static_cast<qsizetype>(Half * Rate) ? 12000.0 * 0.0316 : 12000.0;
            const auto value = static_cast<qint16>(
                level * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / Rate));
            pcm[2 * i] = static_cast<char>(value & 0xff);
            pcm[2 * i + 1] = static_cast<char>((value >> 8) & 0xff);
        }
        QVERIFY(encodeMp3(halves, pcm));

        auto player = newPlayer();
        IntroSignals heard(*player);
        QList<quint64> ready;
        connect(player.get(), &clsMusic::overviewReady, this, [&](quint64 id) { ready << id; });
        std::shared_ptr<const SongOverview> atItsStart;
        quint64 second = 0;
        connect(player.get(), &clsMusic::introStarted, this, [&](quint64 id) {
            if (id == second) {
                atItsStart = player->overview();
            }
        });
        const quint64 first = player->startIntro(m_two, 1.0);
        QVERIFY(heard.waitFor(Kind::Started, first, Patience));
        QVERIFY(QTest::qWaitFor([&] { return ready.contains(first); }, Patience));
        QVERIFY(player->overview());
        QCOMPARE(player->overview()->rms.size(), std::size_t{40}); // 2 s at 20 levels a second
        second = player->followWith(halves, 1.0);
        QVERIFY(heard.waitFor(Kind::Started, second, Patience));
        QVERIFY2(atItsStart, "the follower's overview was not ready when its intro began");
        QVERIFY(ready.contains(second));
        const SongOverview& overview = *atItsStart;
        QCOMPARE(overview.levelRate, 20.0);
        QVERIFY(std::abs(overview.seconds - 2 * Half) < 0.2);
        QVERIFY(overview.rms.size() >= 399 && overview.rms.size() <= 402);
        QCOMPARE(overview.peak.size(), overview.rms.size());
        // Each half at its own level, 30 dB apart (the stretches around the change left out).
        const auto levelOf = [&](double from, double to) {
            std::vector<float> levels(overview.rms.begin() + static_cast<int>(from * 20),
                                      overview.rms.begin() + static_cast<int>(to * 20));
            std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
            return 20.0 * std::log10(static_cast<double>(levels[levels.size() / 2]));
        };
        const double quiet = levelOf(1.0, Half - 1.0);
        const double loud = levelOf(Half + 1.0, 2 * Half - 1.0);
        QVERIFY2(std::abs(loud - 20.0 * std::log10(12000.0 / 32768.0 / std::sqrt(2.0))) < 1.0,
                 qPrintable(QString::number(loud)));
        QVERIFY2(std::abs(loud - quiet - 30.0) < 1.5,
                 qPrintable(QStringLiteral("%1 / %2").arg(quiet).arg(loud)));
    }

    // The overview is worked out on threads of low priority of their own, which end with
    // the work: no thread that later carries sound keeps that priority.
    void overviewWorkYieldsToTheSound() {
        const int own = highestThreadNice();
        if (own >= 10) {
            QSKIP("the test runs at a low priority already (nice 10 or more)");
        }
        const QString sweep = m_dir.filePath(QStringLiteral("sweep.mp3"));
        QVERIFY(makeSweep(sweep, 90.0, 200.0, 3200.0));
        auto player = newPlayer();
        IntroSignals heard(*player);
        bool ready = false;
        connect(player.get(), &clsMusic::overviewReady, this, [&] { ready = true; });
        const quint64 id = player->startIntro(sweep, 1.0);
        int niceSeen = own;
        QVERIFY(QTest::qWaitFor(
            [&] {
                niceSeen = std::max(niceSeen, highestThreadNice());
                return ready;
            },
            Patience));
        QVERIFY(heard.waitFor(Kind::Started, id, Patience));
        QCOMPARE(niceSeen, 10);
        QVERIFY(QTest::qWaitFor([&] { return highestThreadNice() == own; }, Patience));
    }

    void aFollowerThatFailsEndsTheHeardIntro() {
        auto player = newPlayer();
        IntroSignals heard(*player);
        const quint64 first = player->startIntro(m_two, 0.5);
        QVERIFY(heard.waitFor(Kind::Started, first, Patience));
        const quint64 follower = player->followWith(m_dir.filePath(QStringLiteral("gone.mp3")), 1.0);
        QVERIFY(heard.waitFor(Kind::Ended, first, Patience));
        QVERIFY(heard.has(Kind::Failed, follower));
        QVERIFY(heard.find(Kind::Failed, follower) < heard.find(Kind::Ended, first));
        QCOMPARE(heard.event(Kind::Failed, follower).failure, MediaEngine::Failure::Missing);
        QCOMPARE(player->heardIntro(), first);
        QCOMPARE(player->State(), PlayerState::Playing);
    }

    void aStartSupersedesOneStillOpening() {
        auto player = newPlayer();
        IntroSignals heard(*player);
        const quint64 superseded = player->startIntro(m_two, 1.0);
        const quint64 latter = player->startIntro(m_one, 1.0);
        QVERIFY(heard.waitFor(Kind::Started, latter, Patience));
        QTest::qWait(300);
        QVERIFY(!heard.has(Kind::Started, superseded));
        QVERIFY(!heard.has(Kind::Failed, superseded));
        QCOMPARE(player->heardIntro(), latter);
        QCOMPARE(player->heardFile(), m_one);
    }

    void stopKeepsThePositionAndPlayResumes() {
        auto player = newPlayer();
        IntroSignals heard(*player);
        const quint64 id = player->startIntro(m_three, 2.5);
        QVERIFY(heard.waitFor(Kind::Started, id, Patience));
        QTRY_VERIFY_WITH_TIMEOUT(player->Position() > 0.3, Patience);
        player->StopPlaying();
        QCOMPARE(player->State(), PlayerState::Stopped);
        const double stoppedAt = player->Position();
        QTest::qWait(300);
        QVERIFY(std::abs(player->Position() - stoppedAt) < 0.05);
        QCOMPARE(player->heardIntro(), id);
        player->Play();
        QCOMPARE(player->State(), PlayerState::Playing);
        QVERIFY(player->Position() >= stoppedAt - 0.05);
        QTRY_VERIFY_WITH_TIMEOUT(player->Position() > stoppedAt + 0.1, Patience);
    }

    void pauseAndResumeKeepTheTimeLeft() {
        auto player = newPlayer();
        IntroSignals heard(*player);
        const quint64 id = player->startIntro(m_three, 1.0);
        QVERIFY(heard.waitFor(Kind::Started, id, Patience));
        QTRY_VERIFY_WITH_TIMEOUT(player->Position() > 0.3, Patience);
        player->Pause();
        QCOMPARE(player->State(), PlayerState::Paused);
        QTest::qWait(1200); // longer than the intro: a paused intro does not end
        QVERIFY(!heard.has(Kind::Ended, id));
        player->Play();
        QVERIFY(heard.waitFor(Kind::Ended, id, Patience));
        QVERIFY2(heard.event(Kind::Ended, id).position >= 0.99,
                 qPrintable(QString::number(heard.event(Kind::Ended, id).position)));
    }

    void releaseLetsGoOfEveryFile() {
        const QString heardCopy = m_dir.filePath(QStringLiteral("heard.mp3"));
        const QString followerCopy = m_dir.filePath(QStringLiteral("follower.mp3"));
        const QString openingCopy = m_dir.filePath(QStringLiteral("opening.mp3"));
        QVERIFY(QFile::copy(m_three, heardCopy));
        QVERIFY(QFile::copy(m_three, followerCopy));
        QVERIFY(QFile::copy(m_two, openingCopy));
        auto player = newPlayer();
        IntroSignals heard(*player);
        const quint64 id = player->startIntro(heardCopy, 2.5);
        QVERIFY(heard.waitFor(Kind::Started, id, Patience));
        player->followWith(followerCopy, 1.0);
        // (A chain made ready again lets go of its file for a moment: both are waited for.)
        QTRY_VERIFY_WITH_TIMEOUT(heldOpen(followerCopy) && heldOpen(heardCopy), Patience);
        const quint64 opening = player->startIntro(openingCopy, 1.0);
        player->Release();
        QCOMPARE(player->heardIntro(), quint64(0));
        QCOMPARE(player->State(), PlayerState::Stopped);
        QTRY_VERIFY_WITH_TIMEOUT(!heldOpen(heardCopy) && !heldOpen(followerCopy) && !heldOpen(openingCopy),
                                 Patience);
        QTest::qWait(300);
        QVERIFY(!heard.has(Kind::Started, opening)); // dropped, not started
        QCOMPARE(player->heardIntro(), quint64(0));
        QVERIFY(!heldOpen(openingCopy));
    }

    // The level and the balance are the output's: set before any file, every file plays with
    // them. The output is one for the whole session, so one recording holds both files.
    void levelsSetBeforeTheFirstFileApplyToLaterFiles_data() {
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("balance");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        // Of the tone's full level; -600 hundredths of a decibel is about half the amplitude.
        QTest::newRow("volume") << -600 << 0 << 0.5 << 0.5;
        QTest::newRow("balance to the left") << 0 << -10000 << 1.0 << 0.0;
        QTest::newRow("balance to the right") << 0 << 10000 << 0.0 << 1.0;
    }
    void levelsSetBeforeTheFirstFileApplyToLaterFiles() {
        QFETCH(int, volume);
        QFETCH(int, balance);
        QFETCH(double, left);
        QFETCH(double, right);
        const QByteArray chosen = qgetenv("BRINDLECUE_AUDIO_SINK");
        const QString recording =
            m_dir.filePath(QStringLiteral("levels %1.raw").arg(QTest::currentDataTag()));
        qputenv(
            "BRINDLECUE_AUDIO_SINK",
            QByteArrayLiteral("audioconvert ! audio/x-raw,format=S16LE,channels=2 ! filesink location=\"") +
                QFile::encodeName(recording) + QByteArrayLiteral("\""));
        auto player = newPlayer();
        qputenv("BRINDLECUE_AUDIO_SINK", chosen);
        player->setVolume(volume);
        player->setBalance(balance);
        IntroSignals heard(*player);
        qint64 sizes[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const quint64 id = player->startIntro(i == 0 ? m_one : m_two, std::nullopt);
            QVERIFY(heard.waitFor(Kind::Started, id, Patience));
            QTRY_VERIFY_WITH_TIMEOUT(player->atEnd(), Patience);
            sizes[i] = QFileInfo(recording).size();
        }
        QCOMPARE(player->Volume(), volume);
        QCOMPARE(player->Balance(), balance);
        player.reset();
        QVERIFY(sizes[1] > sizes[0]); // the second file was recorded too
        const auto [leftPeak, rightPeak] = stereoPeaksOf(recording);
        // The tone's full level is 12000, within what MP3 coding changes.
        const QString measured = QStringLiteral("%1 left, %2 right").arg(leftPeak).arg(rightPeak);
        QVERIFY2(std::abs(leftPeak - 12000 * left) < 1500, qPrintable(measured));
        QVERIFY2(std::abs(rightPeak - 12000 * right) < 1500, qPrintable(measured));
    }

    // A rate set before the first file applies to the later ones: at twice the speed each
    // tone sounds an octave up for half its file's length, on the output itself.
    void aRateSetBeforeTheFirstFileAppliesToLaterFiles() {
        const QString recording = m_dir.filePath(QStringLiteral("rate.raw"));
        recordOutputTo(recording);
        auto player = newPlayer();
        useSilentRealTimeOutput();
        player->setSpeed(2.0);
        IntroSignals heard(*player);
        for (const QString& path : {m_two, m_three}) {
            const quint64 id = player->startIntro(path, std::nullopt);
            QVERIFY(heard.waitFor(Kind::Started, id, Patience));
            QCOMPARE(player->Speed(), 2.0);
            QTRY_VERIFY_WITH_TIMEOUT(player->atEnd(), Patience);
        }
        player.reset();
        const OutputRecording output(recording);
        const OutputRecording::Sounding two = output.find(880);
        const OutputRecording::Sounding three = output.find(1100, two.end);
        QVERIFY2(two.frequency > 0 && three.frequency > 0, qPrintable(output.describe()));
        QVERIFY2(std::abs(two.seconds() - 1.0) < 0.02 && std::abs(three.seconds() - 1.5) < 0.02,
                 qPrintable(output.describe()));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    TestEngine test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_engine.moc"
