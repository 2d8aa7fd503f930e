// Intros that start at the hook: the hook finder on songs of known form rendered for the test
// (scripts/make-songs) and on sound that repeats nothing, the loudness envelope of the
// whole-file analysis, and the engine's preparation of an intro at the hook, with its fallback
// to where the music starts.

#include <cmath>
#include <numbers>
#include <random>
#include <memory>
#include <vector>

#include <gst/gst.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "engine/analysis/songanalysis.h"
#include "engine/splice/decoder.h"
#include "engine/splice/framewindow.h"
#include "engine/splice/introcut.h"
#include "engine/splice/introprepare.h"
#include "support/songs.h"
#include "support/tones.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

// The sample rate of all sound made or analysed here; makeLateTone renders at the same 44100.
constexpr double Rate = 44100.0;
// The intro length the hook is looked for with (the finder looks at 10 s at least).
constexpr double IntroSeconds = 4.0;

// The file's sound, decoded by the engine's decoder and mixed down to mono.
std::vector<float> monoOf(const QString& path) {
    // Stays empty if the file cannot be opened or decoded in time; the tests then fail on the
    // empty sound or the missing hook.
    std::vector<float> mono;
    Splice::Decoder::Opened opened = Splice::Decoder::open(path, QDeadlineTimer(20000));
    if (!opened.decoder) {
        return mono;
    }
    // 2^40 frames is far past any song's end, so the window asks for the whole file and the wait
    // ends when decoding does.
    constexpr qint64 Everything = qint64(1) << 40;
    auto window = std::make_shared<Splice::FrameWindow>(0);
    opened.decoder->attach(window);
    window->want(Everything);
    if (!opened.decoder->run() || !window->waitFor(Everything, QDeadlineTimer(60000))) {
        return mono;
    }
    const std::vector<float> stereo = window->samples(0, window->endFrame());
    // The samples are taken as interleaved pairs and each pair is averaged; a trailing odd sample
    // is dropped.
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        mono.push_back(0.5F * (stereo[i] + stereo[i + 1]));
    }
    return mono;
}

Analysis::Hook hookOf(const std::vector<float>& mono) {
    Analysis::HookFinder finder(Rate);
    constexpr std::size_t Piece = 4096;
    // Fed in pieces of 4096 samples, the last one shorter: 10000 samples go in as 4096, 4096 and
    // 1808.
    for (std::size_t at = 0; at < mono.size(); at += Piece) {
        finder.add(std::span<const float>(mono).subspan(at, std::min(Piece, mono.size() - at)));
    }
    return finder.find(IntroSeconds);
}

// Each sine has unit amplitude and they are averaged before scaling, so the peak never exceeds
// level; one 440 Hz sine at 0.5 has an RMS near 0.354.
std::vector<float> sines(double seconds, std::initializer_list<double> frequencies, float level) {
    std::vector<float> out(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double value = 0.0;
        for (const double f : frequencies) {
            value += std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / Rate);
        }
        out[i] = level * static_cast<float>(value / static_cast<double>(frequencies.size()));
    }
    return out;
}

// 1 s of silence, then 3 s of a tone.
bool makeLateTone(const QString& path) {
    // sox writes a WAV beside the target and lame encodes it to MP3 at the target; lame is not run
    // if sox fails, and a tool that cannot start also gives false.
    const QString wav = path + QStringLiteral(".wav");
    return QProcess::execute(QStringLiteral("sox"),
                             {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                              QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                              QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("440"),
                              QStringLiteral("pad"), QStringLiteral("1"), QStringLiteral("0")}) == 0 &&
           QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, path}) == 0;
}

Splice::Preparation prepareAt(const QString& path, IntroOptions::StartPoint start) {
    IntroOptions options;
    options.start = start;
    // The decoder handed back by the preparation is dropped at once.
    return Splice::prepareIntro(path, IntroSeconds, options, QDeadlineTimer(20000),
                                [](std::unique_ptr<Splice::Decoder>) {});
}

} // namespace

class TestHook : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<Song> m_songs;
    Song m_throughComposed;

private slots:
    void initTestCase() {
        // GStreamer is set up once, before any file is decoded.
        gst_init(nullptr, nullptr);
        for (const int seed : {1, 2}) {
            m_songs.append(renderSong(m_dir.path(), seed));
            QVERIFY(!m_songs.last().path.isEmpty());
        }
        // A through-composed render made with the first song's seed.
        m_throughComposed = renderSong(m_dir.path(), 1, true);
        QVERIFY(!m_throughComposed.path.isEmpty());
    }

    void theHookOfASongIsInAChorus_data() {
        QTest::addColumn<int>("song");
        QTest::newRow("first song") << 0;
        QTest::newRow("second song") << 1;
    }
    void theHookOfASongIsInAChorus() {
        QFETCH(int, song);
        const Song& played = m_songs.at(song);
        const Analysis::Hook hook = hookOf(monoOf(played.path));
        // An empty start means the finder found no hook.
        QVERIFY2(hook.start, "no hook found");
        QVERIFY2(played.inChorus(*hook.start),
                 qPrintable(
                     QStringLiteral("hook at %1 s; choruses at %2").arg(*hook.start).arg(played.choruses())));
        QVERIFY(hook.returns >= 1);
    }

    void soundThatRepeatsNothingHasNoHook_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a through-composed piece") << "through-composed";
        QTest::newRow("a song cut to 15 s") << "short";
        QTest::newRow("silence") << "silence";
        QTest::newRow("one chord held for two minutes") << "drone";
        QTest::newRow("noise") << "noise";
    }
    void soundThatRepeatsNothingHasNoHook() {
        QFETCH(QString, what);
        std::vector<float> sound;
        if (what == QLatin1String("through-composed")) {
            sound = monoOf(m_throughComposed.path);
        } else if (what == QLatin1String("short")) {
            sound = monoOf(m_songs.first().path);
            // Only the first 15 s of the first song are kept.
            sound.resize(static_cast<std::size_t>(15 * Rate));
        } else if (what == QLatin1String("silence")) {
            sound.assign(static_cast<std::size_t>(120 * Rate), 0.0F);
        } else if (what == QLatin1String("drone")) {
            sound = sines(120.0, {261.6, 329.6, 392.0}, 0.3F);
        } else {
            // A fixed seed makes the noise the same on every run.
            std::mt19937 random(17);
            std::uniform_real_distribution<float> noise(-0.3F, 0.3F);
            sound.resize(static_cast<std::size_t>(120 * Rate));
            for (float& sample : sound) {
                sample = noise(random);
            }
        }
        QVERIFY(!sound.empty());
        const Analysis::Hook hook = hookOf(sound);
        QVERIFY2(!hook.start, qPrintable(QStringLiteral("a hook at %1 s").arg(hook.start.value_or(-1))));
    }

    void theLoudnessOverTheWholeFile() {
        // One second of a sine at half of full scale, then a second of silence.
        Analysis::SongAnalyser analyser(Rate, 2);
        std::vector<float> stereo;
        for (const float sample : sines(1.0, {440.0}, 0.5F)) {
            // Each sample goes to both channels.
            stereo.insert(stereo.end(), {sample, sample});
        }
        // Doubling the length with zeros adds the second of silence: 88200 values become 176400.
        stereo.resize(stereo.size() * 2, 0.0F);
        analyser.add(stereo);
        const Analysis::SongAnalysis analysis = analyser.finish(IntroSeconds);
        QCOMPARE(analysis.seconds, 2.0);
        const Analysis::LoudnessEnvelope& envelope = analysis.envelope;
        // Two seconds give 40 entries: the first 20 for the tone, the last 20 for the silence.
        QCOMPARE(envelope.rms.size(), std::size_t(40));
        QCOMPARE(envelope.peak.size(), std::size_t(40));
        for (std::size_t i = 0; i < 20; ++i) {
            // A sine at 0.5 has an RMS of 0.5/√2, about 0.354, and a peak of 0.5.
            QVERIFY2(std::abs(envelope.rms[i] - 0.5F / std::numbers::sqrt2_v<float>) < 0.01F,
                     qPrintable(QString::number(envelope.rms[i])));
            QVERIFY(std::abs(envelope.peak[i] - 0.5F) < 0.01F);
            QCOMPARE(envelope.rms[20 + i], 0.0F);
        }
    }

    void anIntroAtTheHookStartsInAChorus() {
        const Song& song = m_songs.first();
        const Splice::Preparation prepared = prepareAt(song.path, IntroOptions::StartPoint::AtHook);
        QVERIFY2(prepared.intro, qPrintable(prepared.why));
        const double start = Splice::secondsFor(static_cast<double>(prepared.intro->startFrame));
        QVERIFY2(
            song.inChorus(start),
            qPrintable(QStringLiteral("starts at %1 s; choruses at %2").arg(start).arg(song.choruses())));
        // The start recorded in the intro's facts is the same seconds value.
        QCOMPARE(prepared.intro->facts.startOffset, start);
        QVERIFY2(prepared.intro->facts.note.startsWith(QStringLiteral("starts at the hook, ")),
                 qPrintable(prepared.intro->facts.note));
        // The intro's own sound is the file's from the hook on: it was decoded again from there.
        QCOMPARE(prepared.intro->sound->firstFrame(), prepared.intro->startFrame);
        // The decoded sound covers at least IntroSeconds from the start frame.
        QVERIFY(prepared.intro->sound->endFrame() >=
                prepared.intro->startFrame + Splice::framesFor(IntroSeconds));
        // The whole file was analysed: its loudness over its whole length is kept with the intro.
        QVERIFY(prepared.intro->analysis);
        QVERIFY(std::abs(prepared.intro->analysis->seconds - song.seconds) < 0.5);
        // The envelope has about song.seconds × LoudnessEnvelope::Rate entries, give or take 10.
        QVERIFY(std::abs(static_cast<double>(prepared.intro->analysis->envelope.rms.size()) -
                         song.seconds * Analysis::LoudnessEnvelope::Rate) < 10.0);
    }

    void withNoClearRepetitionItStartsWhereTheMusicStarts_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("a through-composed piece") << "through-composed";
        QTest::newRow("a file of 3 s after 1 s of silence") << "short";
    }
    void withNoClearRepetitionItStartsWhereTheMusicStarts() {
        QFETCH(QString, file);
        // The through-composed render serves unless the row asks for the late tone, which is made
        // here.
        QString path = m_throughComposed.path;
        if (file == QLatin1String("short")) {
            path = m_dir.filePath(QStringLiteral("late.mp3"));
            QVERIFY(makeLateTone(path));
        }
        const Splice::Preparation atHook = prepareAt(path, IntroOptions::StartPoint::AtHook);
        const Splice::Preparation afterSilence = prepareAt(path, IntroOptions::StartPoint::AfterSilence);
        QVERIFY2(atHook.intro && afterSilence.intro, qPrintable(atHook.why + afterSilence.why));
        // With no hook found, the hook start falls back to the same frame as starting after the
        // silence.
        QCOMPARE(atHook.intro->startFrame, afterSilence.intro->startFrame);
        QCOMPARE(atHook.intro->facts.note,
                 QStringLiteral("no part repeats clearly: starts where the music starts"));
    }
};

QTEST_GUILESS_MAIN(TestHook)
#include "tst_hook.moc"
