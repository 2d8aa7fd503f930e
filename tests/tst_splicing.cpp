// Cutting and splicing intros on decoded sound, with no output device: where each intro starts
// (after the silence, at seconds, at a share, too short), that a cut falls on its exact frame
// with the follower right after it, the fade shapes at cuts and jumps, the intro's end and its
// file's end, silence while a follower is still decoded, faster playback, and the gain that
// brings an intro to one loudness without letting its peak clip.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include <QTest>

#include "engine/splice/introcut.h"
#include "engine/splice/loudness.h"
#include "engine/splice/splicer.h"

using namespace Brindlecue;
using namespace Brindlecue::Splice;

namespace {

using Kind = Splicer::EventKind;

// A sample value of its own for every frame (`sign` tells two sounds apart), never zero.
float marked(qint64 frame, float sign) {
    return sign * 0.001F * static_cast<float>(frame % 900 + 1);
}

std::shared_ptr<Sound> markedSound(qint64 frames, float sign) {
    std::vector<float> samples(static_cast<std::size_t>(frames * Channels));
    for (qint64 i = 0; i < frames; ++i) {
        samples[static_cast<std::size_t>(i * Channels)] = marked(i, sign);
        samples[static_cast<std::size_t>(i * Channels + 1)] = marked(i, sign);
    }
    return std::make_shared<Sound>(0, std::move(samples), true);
}

std::shared_ptr<Sound> steadySound(qint64 frames, float value) {
    return std::make_shared<Sound>(0, std::vector<float>(static_cast<std::size_t>(frames * Channels), value),
                                   true);
}

// The left channel of `frames` frames of output, made 10 ms at a time as the output asks.
std::vector<float> play(Splicer& splicer, qint64 frames) {
    constexpr qint64 Chunk = OutputRate / 100;
    std::vector<float> left;
    std::vector<float> chunk(Chunk * Channels);
    for (qint64 done = 0; done < frames; done += Chunk) {
        splicer.produce(chunk.data(), Chunk);
        for (qint64 i = 0; i < Chunk; ++i) {
            left.push_back(chunk[static_cast<std::size_t>(i * Channels)]);
        }
    }
    left.resize(static_cast<std::size_t>(frames));
    return left;
}

std::optional<qint64> eventAt(const std::vector<Splicer::Event>& events, Kind kind, quint64 id) {
    for (const Splicer::Event& event : events) {
        if (event.kind == kind && event.id == id) {
            return event.outFrame;
        }
    }
    return std::nullopt;
}

Splicer::Intro intro(quint64 id, std::shared_ptr<Sound> sound, qint64 start, std::optional<qint64> mark,
                     qint64 fade = 0) {
    return {id, std::move(sound), start, mark, fade};
}

std::vector<float> sineWithLead(double leadSeconds, double amplitude, double seconds,
                                double frequency = 440.0) {
    const qint64 lead = framesFor(leadSeconds);
    const qint64 frames = lead + framesFor(seconds);
    std::vector<float> samples(static_cast<std::size_t>(frames * Channels), 0.0F);
    for (qint64 i = lead; i < frames; ++i) {
        const auto value =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency *
                                                    static_cast<double>(i - lead) / OutputRate));
        samples[static_cast<std::size_t>(i * Channels)] = value;
        samples[static_cast<std::size_t>(i * Channels + 1)] = value;
    }
    return samples;
}

} // namespace

class TestSplicing : public QObject {
    Q_OBJECT

private slots:
    void theStartPoint_data() {
        using Start = IntroOptions::StartPoint;
        QTest::addColumn<int>("start");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("fileSeconds");
        QTest::addColumn<double>("introSeconds");
        QTest::addColumn<qint64>("onset");
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<bool>("tooShort");
        const qint64 none = -1;
        QTest::newRow("the beginning")
            << int(Start::Beginning) << 0.0 << 60.0 << 10.0 << none << qint64(0) << false;
        QTest::newRow("after 1.5 s of silence")
            << int(Start::AfterSilence) << 0.0 << 60.0 << 10.0 << framesFor(1.5) << framesFor(1.5) << false;
        QTest::newRow("silence, short file: still after it")
            << int(Start::AfterSilence) << 0.0 << 5.0 << 10.0 << framesFor(1.5) << framesFor(1.5) << false;
        QTest::newRow("silence throughout: the beginning")
            << int(Start::AfterSilence) << 0.0 << 60.0 << 10.0 << none << qint64(0) << false;
        QTest::newRow("at 30 s") << int(Start::AtSeconds) << 30.0 << 60.0 << 10.0 << none << framesFor(30.0)
                                 << false;
        QTest::newRow("at 30 s, unknown length")
            << int(Start::AtSeconds) << 30.0 << 0.0 << 10.0 << none << framesFor(30.0) << false;
        QTest::newRow("at 55 s of 60: too short")
            << int(Start::AtSeconds) << 55.0 << 60.0 << 10.0 << none << qint64(0) << true;
        QTest::newRow("at 55 s of 60, intro to the end")
            << int(Start::AtSeconds) << 55.0 << 60.0 << -1.0 << none << framesFor(55.0) << false;
        QTest::newRow("at 80 s of 60: too short")
            << int(Start::AtSeconds) << 80.0 << 60.0 << -1.0 << none << qint64(0) << true;
        QTest::newRow("at 40 %") << int(Start::AtPercent) << 40.0 << 200.0 << 10.0 << none << framesFor(80.0)
                                 << false;
        QTest::newRow("at 95 %: too short")
            << int(Start::AtPercent) << 95.0 << 60.0 << 10.0 << none << qint64(0) << true;
        QTest::newRow("at 40 % of an unknown length")
            << int(Start::AtPercent) << 40.0 << 0.0 << 10.0 << none << qint64(0) << false;
    }
    void theStartPoint() {
        QFETCH(int, start);
        QFETCH(double, value);
        QFETCH(double, fileSeconds);
        QFETCH(double, introSeconds);
        QFETCH(qint64, onset);
        QFETCH(qint64, frame);
        QFETCH(bool, tooShort);
        IntroOptions options;
        options.start = static_cast<IntroOptions::StartPoint>(start);
        options.startSeconds = value;
        options.startPercent = value;
        const StartChoice choice =
            chooseStart(options, framesFor(fileSeconds),
                        introSeconds < 0 ? std::nullopt : std::optional(framesFor(introSeconds)),
                        onset < 0 ? std::nullopt : std::optional(onset));
        QCOMPARE(choice.frame, frame);
        QCOMPARE(choice.tooShort, tooShort);
    }

    void whereTheMusicStarts_data() {
        QTest::addColumn<double>("lead");
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("noiseDb");
        QTest::addColumn<bool>("found");
        // How many frames after the sine's first (zero) frame the onset may lie.
        QTest::addColumn<int>("within");
        QTest::newRow("1.5 s of silence") << 1.5 << 0.5 << -200.0 << true << 8;
        QTest::newRow("no silence") << 0.0 << 0.5 << -200.0 << true << 8;
        // Coding noise 12 ms ahead of the attack, above the threshold: passed over.
        QTest::newRow("pre-echo ahead of the attack") << 1.2 << 0.5 << -40.0 << true << 8;
        // At -48 dBFS the sine passes -50 dBFS a sixth of its period in.
        QTest::newRow("a quiet start, just above the threshold") << 0.8 << 0.004 << -200.0 << true << 25;
        QTest::newRow("silence throughout") << 1.0 << 0.001 << -200.0 << false << 0;
    }
    void whereTheMusicStarts() {
        QFETCH(double, lead);
        QFETCH(double, amplitude);
        QFETCH(double, noiseDb);
        QFETCH(bool, found);
        QFETCH(int, within);
        std::vector<float> samples = sineWithLead(lead, amplitude, 2.0);
        const qint64 attack = framesFor(lead);
        const auto noise = static_cast<float>(std::pow(10.0, noiseDb / 20.0));
        for (qint64 i = std::max<qint64>(0, attack - framesFor(0.012)); i < attack; ++i) {
            samples[static_cast<std::size_t>(i * Channels)] = (i % 2 == 0 ? noise : -noise);
        }
        const std::optional<qint64> onset = onsetFrame(samples);
        QCOMPARE(onset.has_value(), found);
        if (found) {
            QVERIFY2(*onset >= attack && *onset <= attack + within,
                     qPrintable(QString::number(*onset - attack)));
        }
    }

    void aCutFallsOnItsFrameAndTheFollowerComesRightAfter_data() {
        QTest::addColumn<qint64>("startA");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("startB");
        QTest::newRow("1 s from the beginning") << qint64(0) << 1.0 << qint64(0);
        QTest::newRow("0.5 s after a start point") << qint64(12345) << 0.5 << qint64(777);
        QTest::newRow("a length that is no whole chunk") << qint64(3) << 1.2345 << qint64(0);
    }
    void aCutFallsOnItsFrameAndTheFollowerComesRightAfter() {
        QFETCH(qint64, startA);
        QFETCH(double, seconds);
        QFETCH(qint64, startB);
        Splicer splicer;
        const qint64 length = framesFor(seconds);
        splicer.hear(intro(1, markedSound(OutputRate * 3, 1.0F), startA, startA + length), true);
        splicer.follow(0, intro(2, markedSound(OutputRate * 3, -1.0F), startB, startB + length));
        const std::vector<float> out = play(splicer, length + OutputRate / 2);
        for (qint64 i = 0; i < length; ++i) {
            QCOMPARE(out[i], marked(startA + i, 1.0F));
        }
        for (qint64 i = length; i < static_cast<qint64>(out.size()); ++i) {
            QCOMPARE(out[i], marked(startB + i - length, -1.0F));
        }
        const std::vector<Splicer::Event> events = splicer.takeEvents();
        QCOMPARE(eventAt(events, Kind::Began, 1), qint64(0));
        QCOMPARE(eventAt(events, Kind::Began, 2), length);
        QVERIFY(!eventAt(events, Kind::Ended, 1));
        // The log tells which intro each frame of the output came from, and where in its file.
        const auto before = splicer.stretchAt(length - 1);
        const auto after = splicer.stretchAt(length + 10);
        QVERIFY(before && after);
        QCOMPARE(before->id, quint64(1));
        QCOMPARE(before->filePos + static_cast<double>(length - 1 - before->outFrame),
                 double(startA + length - 1));
        QCOMPARE(after->id, quint64(2));
        QCOMPARE(after->filePos + static_cast<double>(length + 10 - after->outFrame), double(startB + 10));
    }

    void fadesAtACut() {
        const qint64 fade = framesFor(0.005);
        Splicer splicer;
        const qint64 length = OutputRate / 2;
        splicer.hear(intro(1, steadySound(OutputRate, 0.5F), 0, length, fade), true);
        splicer.follow(0, intro(2, steadySound(OutputRate, 0.5F), 0, length, fade));
        const std::vector<float> out = play(splicer, length + OutputRate / 4);
        // The first intro fades in from silence, both fade at the cut, none elsewhere.
        for (qint64 i = 0; i < fade; ++i) {
            QCOMPARE(out[i], 0.5F * fadeInGain(i, fade));
            QCOMPARE(out[length - 1 - i], 0.5F * fadeOutGain(i, fade));
            QCOMPARE(out[length + i], 0.5F * fadeInGain(i, fade));
            // A raised cosine: the fade out and the fade in add up to the whole at every frame.
            QVERIFY(std::abs(fadeInGain(i, fade) + fadeInGain(fade - 1 - i, fade) - 1.0F) < 1e-6F);
        }
        for (qint64 i = 1; i < fade; ++i) {
            QVERIFY(out[i] > out[i - 1]);
        }
        QVERIFY(out[0] < 0.001F);
        // The fade in lasts the 5 ms asked for, to the frame.
        qint64 rising = 0;
        while (out[rising] < 0.5F) {
            ++rising;
        }
        QVERIFY2(std::abs(static_cast<double>(rising) - 0.005 * OutputRate) <= 1.0,
                 qPrintable(QString::number(rising)));
        QCOMPARE(out[fade], 0.5F);
        QCOMPARE(out[length - fade - 1], 0.5F);
        QCOMPARE(out[length + fade], 0.5F);
    }

    void aJumpFadesOutThenTheNewIntroFadesIn() {
        const qint64 fade = framesFor(0.005);
        Splicer splicer;
        splicer.hear(intro(1, steadySound(OutputRate * 2, 0.5F), 0, OutputRate, fade), true);
        play(splicer, OutputRate / 10);
        const qint64 jumpAt = splicer.producedFrames();
        splicer.hear(intro(2, steadySound(OutputRate * 2, -0.5F), 0, OutputRate, fade), true);
        const std::vector<float> out = play(splicer, OutputRate / 10);
        for (qint64 i = 0; i < fade; ++i) {
            QCOMPARE(out[i], 0.5F * fadeOutGain(fade - 1 - i, fade));
            QCOMPARE(out[fade + i], -0.5F * fadeInGain(i, fade));
        }
        QCOMPARE(eventAt(splicer.takeEvents(), Kind::Began, 2), jumpAt + fade);
    }

    // A seek inside the heard file: what sounds fades out where it stands (as at a cut), then
    // the file comes in at the very frame asked for; paused, nothing sounds until it goes on,
    // and then it fades in there. A seek for an intro that is not the heard one changes nothing.
    void aSeekFadesOutWhereItStandsAndInAtItsFrame_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<qint64>("fade");
        QTest::newRow("playing, 5 ms fades") << true << framesFor(0.005);
        QTest::newRow("playing, hard cuts") << true << qint64(0);
        QTest::newRow("paused") << false << framesFor(0.005);
    }
    void aSeekFadesOutWhereItStandsAndInAtItsFrame() {
        QFETCH(bool, playing);
        QFETCH(qint64, fade);
        Splicer splicer;
        constexpr qint64 To = OutputRate * 3 / 2 + 77;
        splicer.hear(intro(1, markedSound(OutputRate * 3, 1.0F), 0, OutputRate * 2, fade), true);
        play(splicer, OutputRate / 10);
        if (!playing) {
            splicer.setPlaying(false);
            play(splicer, OutputRate / 10);
        }
        const auto standing = static_cast<qint64>(*splicer.standing(1));
        QCOMPARE(splicer.seek(2, To), std::nullopt);
        QCOMPARE(splicer.seek(1, To), std::optional<bool>(false)); // held already: no decoder moves
        if (!playing) {
            QVERIFY(std::ranges::all_of(play(splicer, OutputRate / 10), [](float v) { return v == 0.0F; }));
            splicer.setPlaying(true);
        }
        const std::vector<float> out = play(splicer, OutputRate / 10);
        const qint64 fadeOut = playing ? fade : 0;
        for (qint64 i = 0; i < fadeOut; ++i) {
            QCOMPARE(out[i], marked(standing + i, 1.0F) * fadeOutGain(fade - 1 - i, fade));
        }
        for (qint64 i = 0; i < fade; ++i) {
            QCOMPARE(out[fadeOut + i], marked(To + i, 1.0F) * fadeInGain(i, fade));
        }
        for (qint64 i = fadeOut + fade; i < static_cast<qint64>(out.size()); ++i) {
            QCOMPARE(out[i], marked(To + i - fadeOut, 1.0F));
        }
        // The file goes on from there towards its mark, and it is the same intro (it does not
        // begin again).
        const std::vector<Splicer::Event> events = splicer.takeEvents();
        QCOMPARE(std::ranges::count_if(events, [](const Splicer::Event& e) { return e.kind == Kind::Began; }),
                 1);
        QVERIFY(!eventAt(events, Kind::Ended, 1));
    }

    // A new end for the heard intro: none plays its file to the end, where the follower takes
    // over; one already passed ends it at once, with its fade, and the follower comes in.
    void aNewMarkForTheHeardIntro_data() {
        QTest::addColumn<bool>("toTheEnd");
        QTest::newRow("none: to the file's end") << true;
        QTest::newRow("one already passed: at once") << false;
    }
    void aNewMarkForTheHeardIntro() {
        QFETCH(bool, toTheEnd);
        const qint64 fade = framesFor(0.005);
        const qint64 file = OutputRate;
        Splicer splicer;
        splicer.hear(intro(1, markedSound(file, 1.0F), 0, OutputRate / 4, fade), true);
        splicer.follow(0, intro(2, markedSound(file, -1.0F), 0, OutputRate / 4, fade));
        play(splicer, OutputRate / 10);
        const auto standing = static_cast<qint64>(*splicer.standing(1));
        splicer.setMark(1, toTheEnd ? std::nullopt : std::optional<qint64>(OutputRate / 20));
        // Not the heard intro: nothing changes.
        splicer.setMark(2, toTheEnd ? std::optional<qint64>(OutputRate / 20) : std::nullopt);
        const std::vector<float> out = play(splicer, file);
        const qint64 cut = toTheEnd ? file - standing : fade;
        for (qint64 i = 0; i < cut; ++i) {
            QCOMPARE(out[i], marked(standing + i, 1.0F) * fadeOutGain(cut - 1 - i, fade));
        }
        for (qint64 i = 0; i < fade; ++i) {
            QCOMPARE(out[cut + i], marked(i, -1.0F) * fadeInGain(i, fade));
        }
        QCOMPARE(out[cut + fade], marked(fade, -1.0F));
        const std::vector<Splicer::Event> events = splicer.takeEvents();
        QCOMPARE(eventAt(events, Kind::Began, 2), OutputRate / 10 + cut);
        QVERIFY(!eventAt(events, Kind::Ended, 1));
    }

    void theIntroEndsAndItsFilePlaysOnToItsEnd() {
        Splicer splicer;
        const qint64 mark = OutputRate / 2;
        const qint64 file = OutputRate;
        splicer.hear(intro(1, markedSound(file, 1.0F), 0, mark), true);
        const std::vector<float> out = play(splicer, OutputRate * 3 / 2);
        for (qint64 i = 0; i < file; ++i) {
            QCOMPARE(out[i], marked(i, 1.0F));
        }
        for (qint64 i = file; i < static_cast<qint64>(out.size()); ++i) {
            QCOMPARE(out[i], 0.0F);
        }
        const std::vector<Splicer::Event> events = splicer.takeEvents();
        QCOMPARE(eventAt(events, Kind::Ended, 1), mark);
        QCOMPARE(eventAt(events, Kind::AtEnd, 1), file);
    }

    void silenceWhileTheFollowerIsStillDecoded() {
        Splicer splicer;
        const qint64 mark = OutputRate / 4;
        splicer.hear(intro(1, markedSound(OutputRate, 1.0F), 0, mark), true);
        splicer.follow(0, intro(2, nullptr, 0, std::nullopt));
        std::vector<float> out = play(splicer, mark + OutputRate / 10);
        for (qint64 i = mark; i < static_cast<qint64>(out.size()); ++i) {
            QCOMPARE(out[i], 0.0F);
        }
        QVERIFY(!eventAt(splicer.takeEvents(), Kind::Ended, 1)); // it waits for its follower
        const qint64 readyAt = splicer.producedFrames();
        splicer.follow(2, intro(2, markedSound(OutputRate, -1.0F), 0, OutputRate / 4));
        out = play(splicer, OutputRate / 10);
        QCOMPARE(out[0], marked(0, -1.0F));
        QCOMPARE(eventAt(splicer.takeEvents(), Kind::Began, 2), readyAt);
    }

    void twiceTheRateReadsEveryOtherFrame() {
        Splicer splicer;
        splicer.setStep(2.0);
        splicer.hear(intro(1, markedSound(OutputRate, 1.0F), 0, OutputRate / 2), true);
        const std::vector<float> out = play(splicer, OutputRate / 10);
        for (qint64 i = 0; i < static_cast<qint64>(out.size()); ++i) {
            QCOMPARE(out[i], marked(2 * i, 1.0F));
        }
        // The intro's half second of file passes in a quarter second of output.
        play(splicer, OutputRate / 5);
        QCOMPARE(eventAt(splicer.takeEvents(), Kind::Ended, 1), OutputRate / 4);
    }

    void theGainBringsEachIntroToOneLoudness_data() {
        QTest::addColumn<double>("loudness");
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("gain");
        QTest::addColumn<bool>("heldByPeak");
        QTest::newRow("loud: brought down") << -8.0 << 0.99 << -10.0 << false;
        QTest::newRow("quiet: raised") << -26.5 << 0.2 << 8.5 << false;
        // +10 dB wanted, but the peak at -6 dBFS may only rise to -1 dBFS.
        QTest::newRow("quiet with a high peak: held by it") << -28.0 << 0.5 << 5.0206 << true;
        QTest::newRow("near silence: raised by 12 dB at most") << -50.0 << 0.001 << 12.0 << false;
        QTest::newRow("silence: left alone") << -qInf() << 0.0 << 0.0 << false;
    }
    void theGainBringsEachIntroToOneLoudness() {
        QFETCH(double, loudness);
        QFETCH(double, peak);
        QFETCH(double, gain);
        QFETCH(bool, heldByPeak);
        const LevelMatch match =
            levelGain(std::isfinite(loudness) ? std::optional(loudness) : std::nullopt, peak);
        QVERIFY2(std::abs(match.gainDb - gain) < 0.01, qPrintable(QString::number(match.gainDb)));
        QCOMPARE(match.heldByPeak, heldByPeak);
    }

    // A 997 Hz sine of amplitude A on both channels reads 20 log10(A) LUFS by EBU R128.
    void theLoudnessOfAnIntro() {
        const std::vector<float> samples = sineWithLead(0.0, 0.1, 3.0, 997.0);
        const Loudness loudness = measureLoudness(samples);
        QVERIFY(loudness.integrated);
        QVERIFY2(std::abs(*loudness.integrated + 20.0) < 0.3,
                 qPrintable(QString::number(*loudness.integrated)));
        QVERIFY2(std::abs(loudness.peak - 0.1) < 0.005, qPrintable(QString::number(loudness.peak)));
        QVERIFY(!measureLoudness(std::vector<float>(OutputRate * Channels, 0.0F)).integrated);
    }

    void theNote_data() {
        QTest::addColumn<double>("silence");
        QTest::addColumn<double>("gain");
        QTest::addColumn<bool>("tooShort");
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing done") << 0.0 << 0.0 << false << "";
        QTest::newRow("silence") << 1.23 << 0.0 << false << "starts after 1.2 s of silence";
        QTest::newRow("raised") << 0.0 << 4.5 << false << "+4.5 dB";
        QTest::newRow("both") << 2.0 << -3.04 << false << "starts after 2.0 s of silence, \u22123.0 dB";
        QTest::newRow("too short") << 0.0 << 0.0 << true
                                   << "too short for the start point: from the beginning";
    }
    void theNote() {
        QFETCH(double, silence);
        QFETCH(double, gain);
        QFETCH(bool, tooShort);
        QFETCH(QString, note);
        QCOMPARE(noteFor(silence, gain, tooShort), note);
    }

    // What was made ahead but not played yet is made again after a rewind as if the command had
    // come at the rewind's frame: the output, its events and its log are those of a splicer that
    // got the command there, to the sample, also when a later command makes it again. A follower replaced
    // after the splicer made its cut ahead is replaced, since the cut had not been heard.
    void aCommandAfterARewindActsAsIfGivenThere_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("a jump") << 0;
        QTest::newRow("a pause") << 1;
        QTest::newRow("a seek") << 2;
        QTest::newRow("a follower replaced behind a cut made ahead") << 3;
        QTest::newRow("a stop") << 4;
    }
    void aCommandAfterARewindActsAsIfGivenThere() {
        QFETCH(int, command);
        const qint64 fade = framesFor(0.005);
        const qint64 at = OutputRate / 2;
        const qint64 mark = at + OutputRate / 20; // made ahead, not heard at the rewind
        const auto a = markedSound(OutputRate * 2, 1.0F);
        const auto b = markedSound(OutputRate * 2, -1.0F);
        const auto c = steadySound(OutputRate * 2, 0.25F);
        const auto give = [&](Splicer& splicer) {
            switch (command) {
            case 0:
                splicer.hear(intro(3, c, 0, OutputRate, fade), true);
                break;
            case 1:
                splicer.setPlaying(false);
                break;
            case 2:
                QVERIFY(splicer.seek(1, OutputRate));
                break;
            case 3:
                QVERIFY(splicer.follow(2, intro(3, c, 0, OutputRate, fade)));
                break;
            default:
                splicer.clear();
                break;
            }
        };
        const auto begin = [&](Splicer& splicer) {
            splicer.hear(intro(1, a, 0, mark, fade), true);
            splicer.follow(0, intro(2, b, 0, OutputRate, fade));
        };

        Splicer given;
        begin(given);
        play(given, at);
        give(given);
        const std::vector<float> expected = play(given, OutputRate / 2);

        Splicer rewound;
        begin(rewound);
        play(rewound, at + OutputRate / 5); // an output's long buffer, made ahead
        QCOMPARE(rewound.rewind(at), std::optional<qint64>(at));
        give(rewound);
        // A second command at the same frame: the first is given again after the rewind.
        play(rewound, OutputRate / 5);
        QCOMPARE(rewound.rewind(at), std::optional<qint64>(at));
        rewound.setStep(1.0);
        const std::vector<float> out = play(rewound, OutputRate / 2);

        QCOMPARE(out, expected);
        QCOMPARE(rewound.takeEvents().size(), given.takeEvents().size());
        for (qint64 frame = at; frame < at + OutputRate / 2; frame += OutputRate / 50) {
            const auto one = rewound.stretchAt(frame);
            const auto other = given.stretchAt(frame);
            QVERIFY(one && other);
            QCOMPARE(one->id, other->id);
            QCOMPARE(one->filePos + static_cast<double>(frame - one->outFrame),
                     other->filePos + static_cast<double>(frame - other->outFrame));
        }
    }

    // A rewind goes no further back than what it kept (the earliest it kept, when asked for
    // more), and not at all once the history is let go
    // of (the output closed); then the splicer lets go of the sounds it kept for it.
    void aRewindGoesBackOnlyAsFarAsItKept() {
        Splicer splicer;
        auto a = markedSound(OutputRate * 3, 1.0F);
        const std::weak_ptr<Sound> held = a;
        splicer.hear(intro(1, std::move(a), 0, OutputRate / 4), true);
        play(splicer, OutputRate * 2);
        const qint64 made = splicer.producedFrames();
        const auto earliest = splicer.rewind(0);
        QVERIFY(earliest && *earliest >= made - Splicer::RewindSpan && *earliest < made);
        play(splicer, made - *earliest);
        const auto back = splicer.rewind(made - Splicer::RewindSpan / 2);
        QVERIFY(back && *back >= made - Splicer::RewindSpan / 2 && *back < made);
        splicer.clear();
        play(splicer, OutputRate / 10);
        QVERIFY(!held.expired()); // the snapshots still hold the intro that was cleared
        splicer.forgetHistory();
        QVERIFY(held.expired());
        QCOMPARE(splicer.rewind(splicer.producedFrames() - 1), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSplicing)
#include "tst_splicing.moc"
