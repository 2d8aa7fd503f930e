/*
 * Converts between seconds and frames at OutputRate, finds where the music starts by scanning
 * per-frame levels, and picks the intro's start frame from the options. It also gives the fade and
 * level-match gains and the status note. Every function works on interleaved stereo spans or plain
 * numbers and keeps no state between calls.
 */
#include "introcut.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Brindlecue::Splice {

namespace {

// How far after the first loud frame the loudest part of the attack is looked for.
constexpr double AttackSeconds = 0.05;
// Frames quieter than the attack's loudest by more than this are noise ahead of it.
constexpr double AttackRangeDb = 20.0;
// Less than this is not worth a word on the status line.
constexpr double NotedSilence = 0.05;
constexpr double NotedGainDb = 0.05;

double linearFromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

// A frame's level is the larger absolute value of its two samples; frame 3 reads samples 6 and 7,
// so the span must hold at least 2 × (frame + 1) samples.
float frameLevel(std::span<const float> interleaved, qint64 frame) {
    const auto at = static_cast<std::size_t>(frame) * Channels;
    return std::max(std::abs(interleaved[at]), std::abs(interleaved[at + 1]));
}

} // namespace

qint64 framesFor(double seconds) {
    return std::llround(seconds * OutputRate);
}

double secondsFor(double frames) {
    return frames / OutputRate;
}

std::optional<qint64> onsetFrame(std::span<const float> interleaved, double thresholdDb) {
    const auto frames = static_cast<qint64>(interleaved.size() / Channels);
    const auto threshold = static_cast<float>(linearFromDb(thresholdDb));
    qint64 first = 0;
    while (first < frames && frameLevel(interleaved, first) < threshold) {
        ++first;
    }
    if (first == frames) {
        return std::nullopt;
    }
    const qint64 attackEnd = std::min(frames, first + framesFor(AttackSeconds));
    float loudest = 0.0F;
    for (qint64 i = first; i < attackEnd; ++i) {
        loudest = std::max(loudest, frameLevel(interleaved, i));
    }
    // The attack window is 2205 frames (50 ms) from the first loud frame. The floor is 20 dB (a
    // factor 0.1) under its loudest frame but never under the threshold: loudest 0.5 gives 0.05.
    // The loudest frame itself reaches the floor, so the next loop always stops inside the window.
    const float floor = std::max(threshold, loudest * static_cast<float>(linearFromDb(-AttackRangeDb)));
    qint64 onset = first;
    while (onset < attackEnd && frameLevel(interleaved, onset) < floor) {
        ++onset;
    }
    return onset;
}

// Seconds and shares become frames that must leave introFrames (or one frame) before a known
// duration. A 2 s start (88200) with an 8 s intro ends at 441000 and fits a 10 s file; a 9 s intro
// gives frame 0 with tooShort.
StartChoice chooseStart(const IntroOptions& options, qint64 durationFrames, std::optional<qint64> introFrames,
                        std::optional<qint64> onset) {
    qint64 wanted = 0;
    switch (options.start) {
    case IntroOptions::StartPoint::Beginning:
        return {};
    case IntroOptions::StartPoint::AfterSilence:
        // Silence is never worth hearing: the music plays from where it starts, however short.
        return {onset.value_or(0), false};
    case IntroOptions::StartPoint::AtHook:
        return {}; // found in the file's whole sound (wholefileanalysis.h), not from its length
    case IntroOptions::StartPoint::AtSeconds:
        wanted = framesFor(std::max(0.0, options.startSeconds));
        break;
    case IntroOptions::StartPoint::AtPercent:
        if (durationFrames <= 0) {
            return {}; // a share of an unknown length: from the beginning
        }
        wanted = std::llround(static_cast<double>(durationFrames) *
                              std::clamp(options.startPercent, 0.0, 100.0) / 100.0);
        break;
    }
    if (wanted == 0) {
        return {};
    }
    if (durationFrames > 0) {
        const qint64 needed = wanted + introFrames.value_or(1);
        if (needed > durationFrames) {
            return {0, true};
        }
    }
    return {wanted, false};
}

float fadeInGain(qint64 index, qint64 length) {
    if (length <= 0 || index >= length) {
        return 1.0F;
    }
    if (index < 0) {
        return 0.0F;
    }
    // The gains of frames i and length − 1 − i add up to 1: for length 4, frame 0 gets about 0.038
    // and frame 3 about 0.962.
    const double phase = std::numbers::pi * (static_cast<double>(index) + 0.5) / static_cast<double>(length);
    return static_cast<float>(0.5 - 0.5 * std::cos(phase));
}

LevelMatch levelGain(std::optional<double> loudness, double peak) {
    if (!loudness || !std::isfinite(*loudness)) {
        return {};
    }
    // Loudness −24 LUFS asks for +6 dB, but a peak of 0.5 (−6.02 dBFS) leaves only 5.02 dB under
    // the −1 dB ceiling, so 5.02 is returned, held by the peak.
    double gain = std::min(TargetLoudness - *loudness, MostBoostDb);
    if (peak > 0.0) {
        const double headroom = PeakCeilingDb - 20.0 * std::log10(peak);
        if (gain > headroom) {
            return {headroom, true};
        }
    }
    return {gain, false};
}

float linearGain(double gainDb) {
    return static_cast<float>(linearFromDb(gainDb));
}

QString noteFor(double skippedSilence, double gainDb, bool tooShort) {
    QStringList parts;
    if (skippedSilence >= NotedSilence) {
        parts << QStringLiteral("starts after %1 s of silence").arg(skippedSilence, 0, 'f', 1);
    }
    if (tooShort) {
        parts << QStringLiteral("too short for the start point: from the beginning");
    }
    if (std::abs(gainDb) >= NotedGainDb) {
        // Negative gains print with a true minus sign, so −3.14 dB shows as "−3.1 dB".
        parts << QStringLiteral("%1%2 dB")
                     .arg(gainDb > 0.0 ? QStringLiteral("+") : QStringLiteral("\u2212"))
                     .arg(std::abs(gainDb), 0, 'f', 1);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace Brindlecue::Splice
