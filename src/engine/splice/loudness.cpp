/*
 * Feeds interleaved stereo at OutputRate into one libebur128 state per call, in integrated and
 * true-peak modes. It reads back the integrated loudness and the largest per-channel true peak.
 * The deleter frees the state on every return, and empty input or a failed add returns the default
 * Loudness.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <ebur128.h>

#include "introcut.h"

namespace Brindlecue::Splice {

namespace {
struct StateFree {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
} // namespace

Loudness measureLoudness(std::span<const float> interleaved) {
    const std::unique_ptr<ebur128_state, StateFree> state(
        ebur128_init(Channels, OutputRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    Loudness result;
    if (!state || interleaved.empty()) {
        return result;
    }
    if (ebur128_add_frames_float(state.get(), interleaved.data(), interleaved.size() / Channels) !=
        EBUR128_SUCCESS) {
        return result;
    }
    double loudness = 0.0;
    // A non-finite result leaves integrated unset, which levelGain turns into 0 dB.
    if (ebur128_loudness_global(state.get(), &loudness) == EBUR128_SUCCESS && std::isfinite(loudness)) {
        result.integrated = loudness;
    }
    for (unsigned channel = 0; channel < Channels; ++channel) {
        double peak = 0.0;
        if (ebur128_true_peak(state.get(), channel, &peak) == EBUR128_SUCCESS) {
            result.peak = std::max(result.peak, peak);
        }
    }
    return result;
}

} // namespace Brindlecue::Splice
