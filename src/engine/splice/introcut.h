#pragma once
// The arithmetic of cutting an intro out of decoded sound: frames for seconds, where the
// intro starts (the beginning, after the leading silence, at some seconds, at a share of the
// file), the fade shape at both ends of a cut, and the gain that brings an intro to one
// loudness without clipping. Pure functions over interleaved stereo float samples.

#include <optional>
#include <span>

#include <QString>
#include <QStringList>

#include "core/audition/introoptions.h"

namespace Brindlecue::Splice {

// Every intro is decoded to this rate and channel count, and the output plays it.
inline constexpr int OutputRate = 44100;
inline constexpr int Channels = 2;

// An intro never ends before this much of it has sounded (seconds).
inline constexpr double ShortestIntro = 0.1;

// Frames at OutputRate for `seconds`, to the nearest frame.
qint64 framesFor(double seconds);
double secondsFor(double frames);

// The level below which sound counts as silence when looking for where the music starts.
inline constexpr double SilenceThresholdDb = -50.0;

// The frame where the music starts: the first frame at or above `thresholdDb` (of full
// scale) that belongs to the sound that follows it. MP3 coding spreads faint noise a few
// milliseconds ahead of an attack (pre-echo); the onset is the first frame within 20 dB of
// the loudest of the 50 ms after the first loud frame, so the noise ahead is passed over.
// nullopt when every frame is quieter than the threshold.
std::optional<qint64> onsetFrame(std::span<const float> interleaved, double thresholdDb = SilenceThresholdDb);

struct StartChoice {
    qint64 frame = 0;
    // The chosen start leaves too little of the file: the intro plays from the beginning.
    bool tooShort = false;
};
// Where the intro starts in a file of `durationFrames` (0: unknown) for an intro of
// `introFrames` (nullopt: to the file's end), given where the music starts (`onset`, for the
// start after the silence). A start at seconds or at a share of the file that leaves less
// than a whole intro before the end falls back to the beginning.
StartChoice chooseStart(const IntroOptions& options, qint64 durationFrames, std::optional<qint64> introFrames,
                        std::optional<qint64> onset);

// The gain of frame `index` of a fade in over `length` frames: a raised cosine from near 0
// to near 1, symmetric, so a fade out read backwards meets it without a step.
float fadeInGain(qint64 index, qint64 length);
// The gain of frame `index` counted back from the end of a fade out over `length` frames
// (index 0 is the last frame before the cut).
inline float fadeOutGain(qint64 indexFromEnd, qint64 length) {
    return fadeInGain(indexFromEnd, length);
}

// The loudness every intro is brought to (LUFS), and the highest peak allowed after the gain.
inline constexpr double TargetLoudness = -18.0;
inline constexpr double PeakCeilingDb = -1.0;
// A near-silent intro is not raised by more than this.
inline constexpr double MostBoostDb = 12.0;

struct LevelMatch {
    double gainDb = 0.0;
    // The gain was held down so that the peak stays under the ceiling.
    bool heldByPeak = false;
};
// The gain (dB) that brings an intro of `loudness` LUFS to TargetLoudness, held so that its
// `peak` (linear, the true or sample peak) stays at or below PeakCeilingDb. An intro without
// a measurable loudness (silence) gets 0 dB.
LevelMatch levelGain(std::optional<double> loudness, double peak);
float linearGain(double gainDb);

// What was done to an intro, for the status line: "starts after 1.2 s of silence", "+4.5 dB",
// "too short for the start point: from the beginning"; empty when nothing.
QString noteFor(double skippedSilence, double gainDb, bool tooShort);

} // namespace Brindlecue::Splice
