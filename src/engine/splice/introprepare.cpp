#include "introprepare.h"

#include <algorithm>

#include "decoder.h"
#include "introcut.h"
#include "loudness.h"
#include "wholefileanalysis.h"

namespace Brindlecue::Splice {

namespace {

// How far into a file the music is looked for; a file silent for longer plays from its start.
constexpr double LongestSilence = 32.0;
// The first look for the music covers this much; each next one twice as much.
constexpr double FirstLook = 2.0;
// How much of an intro that lasts to the file's end is decoded ahead and measured.
constexpr double MeasuredWhole = 10.0;
constexpr double LongestMeasured = 60.0;

Preparation failed(MediaEngine::Failure failure, const QString& why) {
    return {nullptr, failure, why};
}

Preparation timedOut() {
    return failed(MediaEngine::Failure::TimedOut, QStringLiteral("The file was not ready in time."));
}

// The hook looked for when an intro lasts to its file's end: about a chorus.
constexpr double HookOfWholeIntro = 15.0;
// What the rest of the preparation needs after the whole file was analysed (moving the
// decoder to the hook, decoding and measuring the intro): the analysis stops this long before
// the deadline and works with what it has decoded by then.
constexpr qint64 AfterAnalysisMs = 1500;

QString clockText(double seconds) {
    const auto whole = static_cast<int>(seconds);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

struct HookStart {
    std::shared_ptr<const Analysis::SongAnalysis> analysis;
    // Where the intro starts; nullopt when the song repeats nothing clearly.
    std::optional<qint64> frame;
    std::optional<Preparation> failure;
};

// Decodes the whole file once and finds its hook.
HookStart findHookStart(const QString& path, std::optional<double> length, QDeadlineTimer deadline) {
    HookStart hook;
    const QDeadlineTimer analysisEnds(std::max<qint64>(0, deadline.remainingTime() - AfterAnalysisMs));
    const std::optional<WholeFileAnalysis> whole =
        analyseWholeFile(path, length.value_or(HookOfWholeIntro), analysisEnds);
    if (!whole) {
        hook.failure = deadline.hasExpired() || analysisEnds.hasExpired()
                           ? timedOut()
                           : failed(MediaEngine::Failure::Unplayable,
                                    QStringLiteral("No sound could be decoded from the file."));
        return hook;
    }
    hook.analysis = whole->analysis;
    if (const std::optional<double> start = hook.analysis->hook.start) {
        hook.frame = framesFor(*start);
    }
    return hook;
}

} // namespace

Preparation prepareIntro(const QString& path, std::optional<double> length, const IntroOptions& options,
                         QDeadlineTimer deadline, const Sound::Retire& retire) {
    Decoder::Opened opened = Decoder::open(path, deadline);
    if (!opened.decoder) {
        return failed(opened.failure, opened.why);
    }
    Decoder& decoder = *opened.decoder;
    const qint64 duration = decoder.durationFrames();
    std::optional<qint64> introFrames;
    if (length) {
        introFrames = framesFor(std::max(*length, ShortestIntro));
    }
    auto intro = std::make_shared<PreparedIntro>();
    intro->options = options;
    MediaFacts& facts = intro->facts;
    facts.duration = secondsFor(static_cast<double>(duration));
    facts.hasAudio = true;
    facts.hasVideo = decoder.hasVideo();
    facts.videoWidth = decoder.videoWidth();
    facts.videoHeight = decoder.videoHeight();

    // At the hook, or (when the song repeats nothing clearly) after the leading silence.
    IntroOptions effective = options;
    std::optional<qint64> hookFrame;
    QString hookNote;
    if (options.start == IntroOptions::StartPoint::AtHook) {
        HookStart hook = findHookStart(path, length, deadline);
        if (hook.failure) {
            return *hook.failure;
        }
        intro->analysis = hook.analysis;
        hookFrame = hook.frame;
        if (duration <= 0) {
            facts.duration = hook.analysis->seconds;
        }
        if (hookFrame) {
            hookNote = QStringLiteral("starts at the hook, %1")
                           .arg(clockText(secondsFor(static_cast<double>(*hookFrame))));
        } else {
            effective.start = IntroOptions::StartPoint::AfterSilence;
            hookNote = QStringLiteral("no part repeats clearly: starts where the music starts");
        }
    }

    StartChoice start;
    std::shared_ptr<Sound> sound;
    if (effective.start == IntroOptions::StartPoint::AfterSilence) {
        sound = Sound::decoding(std::move(opened.decoder), 0, retire);
        if (!sound) {
            return failed(MediaEngine::Failure::Unplayable, QStringLiteral("The file cannot be decoded."));
        }
        std::optional<qint64> onset;
        for (qint64 reach = framesFor(FirstLook);; reach *= 2) {
            if (!sound->fillUntil(reach, deadline)) {
                return timedOut();
            }
            onset = onsetFrame(sound->samples(0, reach));
            if (onset || sound->fileEnd() || reach >= framesFor(LongestSilence)) {
                break;
            }
        }
        start = chooseStart(effective, duration, introFrames, onset);
    } else {
        start = hookFrame ? StartChoice{*hookFrame, false}
                          : chooseStart(effective, duration, introFrames, std::nullopt);
        if (start.frame > 0 && !decoder.seek(start.frame, deadline)) {
            if (deadline.hasExpired()) {
                return timedOut();
            }
            start = {0, true};
        }
        sound = Sound::decoding(std::move(opened.decoder), start.frame, retire);
        if (!sound) {
            return failed(MediaEngine::Failure::Unplayable, QStringLiteral("The file cannot be decoded."));
        }
    }

    const qint64 measured =
        std::min(introFrames.value_or(framesFor(MeasuredWhole)), framesFor(LongestMeasured));
    if (!sound->fillUntil(start.frame + measured, deadline)) {
        return timedOut();
    }
    if (sound->endFrame() <= start.frame && start.frame > 0) {
        // Nothing past the start point (the length was wrong): from the beginning.
        start = {0, true};
        if (sound->restartAt(0)) {
            sound->seekDecoder(0);
        }
        if (!sound->fillUntil(measured, deadline)) {
            return timedOut();
        }
    }
    if (sound->endFrame() <= start.frame) {
        return failed(MediaEngine::Failure::Unplayable,
                      QStringLiteral("No sound could be decoded from the file."));
    }
    intro->startFrame = start.frame;
    facts.startOffset = secondsFor(static_cast<double>(start.frame));
    double gainDb = 0.0;
    if (options.levelMatching) {
        const std::vector<float> samples = sound->samples(start.frame, start.frame + measured);
        const Loudness loudness = measureLoudness(samples);
        gainDb = levelGain(loudness.integrated, loudness.peak).gainDb;
        sound->setGain(linearGain(gainDb));
    }
    const double skipped = options.start == IntroOptions::StartPoint::AfterSilence
                               ? secondsFor(static_cast<double>(start.frame))
                               : 0.0;
    const QString cut = noteFor(skipped, gainDb, start.tooShort);
    facts.note = hookNote.isEmpty() || cut.isEmpty() ? hookNote + cut : hookNote + QStringLiteral(", ") + cut;
    intro->sound = std::move(sound);
    return {std::move(intro), MediaEngine::Failure::Unplayable, {}};
}

} // namespace Brindlecue::Splice
