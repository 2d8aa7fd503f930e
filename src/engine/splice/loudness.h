#pragma once
// The loudness of a stretch of decoded sound by EBU R128 (libebur128): its integrated
// loudness and its true peak, as level matching needs them.

#include <optional>
#include <span>

namespace Brindlecue::Splice {

struct Loudness {
    // LUFS; nullopt for sound too quiet or too short to measure.
    std::optional<double> integrated;
    // The highest true peak of both channels, linear (1 is full scale).
    double peak = 0.0;
};

// Measures interleaved stereo float samples at OutputRate.
Loudness measureLoudness(std::span<const float> interleaved);

} // namespace Brindlecue::Splice
