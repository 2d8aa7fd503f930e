#include "harmonyfeatures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace Brindlecue::Analysis {

namespace {

// Frames quieter than this (mean square, about -60 dBFS) are silence.
constexpr float SilentEnergy = 1e-6F;
// A pitch class's share of a frame's energy counts 1 from each of these up (CENS).
constexpr std::array<float, 4> ShareSteps{0.05F, 0.1F, 0.2F, 0.4F};
// The smoothing window over the 10 Hz frames, about a second: long enough to even out the
// notes of a melody, short enough not to blur chords that change every bar at fast tempi
// (a bar of 4/4 at 150 bpm lasts 1.6 s). A feature is taken every five frames: 2 Hz.
constexpr int SmoothingFrames = 11;
constexpr int FramesPerFeature = 5;
// A centred feature shorter than this has no pitch content worth comparing.
constexpr float FlatLength = 1e-3F;

Chroma quantised(const Chroma& chroma, float energy) {
    Chroma out{};
    const float total = std::accumulate(chroma.begin(), chroma.end(), 0.0F);
    if (energy < SilentEnergy || total <= 0.0F) {
        return out;
    }
    for (std::size_t c = 0; c < out.size(); ++c) {
        const float share = chroma[c] / total;
        for (const float step : ShareSteps) {
            out[c] += share > step ? 1.0F : 0.0F;
        }
    }
    return out;
}

} // namespace

HarmonyFeatures harmonyFeatures(const Chromagram& chromagram) {
    const std::vector<Chroma>& frames = chromagram.frames();
    std::vector<Chroma> steps(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        steps[i] = quantised(frames[i], chromagram.energies()[i]);
    }
    std::array<float, SmoothingFrames> window{};
    for (int k = 0; k < SmoothingFrames; ++k) {
        window[static_cast<std::size_t>(k)] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (k + 1) / (SmoothingFrames + 1)));
    }
    HarmonyFeatures result;
    result.firstTime = chromagram.timeOf(0);
    const auto count = static_cast<long long>(frames.size());
    for (long long centre = 0; centre < count; centre += FramesPerFeature) {
        Chroma feature{};
        for (int k = 0; k < SmoothingFrames; ++k) {
            const long long at = centre + k - SmoothingFrames / 2;
            if (at < 0 || at >= count) {
                continue;
            }
            const float weight = window[static_cast<std::size_t>(k)];
            for (std::size_t c = 0; c < feature.size(); ++c) {
                feature[c] += weight * steps[static_cast<std::size_t>(at)][c];
            }
        }
        const float mean = std::accumulate(feature.begin(), feature.end(), 0.0F) / 12.0F;
        float length = 0.0F;
        for (float& value : feature) {
            value -= mean;
            length += value * value;
        }
        length = std::sqrt(length);
        const float total = mean * 12.0F;
        if (length <= FlatLength * std::max(total, 1.0F)) {
            feature.fill(0.0F);
        } else {
            for (float& value : feature) {
                value /= length;
            }
        }
        result.features.push_back(feature);
    }
    return result;
}

} // namespace Brindlecue::Analysis
