#pragma once
// What a stretch of music sounds like harmonically, twice a second, in a form where a section
// that comes back matches itself however loud it is played or on which instruments: chroma
// energy normalised (CENS: each frame's share of each pitch class, quantised on a log scale,
// smoothed over about a second), then centred, so that frames with no pitch in them
// (silence, noise, drums alone) match nothing, and scaled to
// unit length. The dot product of two features is their correlation, from -1 to 1.

#include <vector>

#include "chromagram.h"

namespace Brindlecue::Analysis {

struct HarmonyFeatures {
    static constexpr double Rate = 2.0;
    // One per half second; all zero where the frames have no pitch to speak of.
    std::vector<Chroma> features;
    // Seconds from the sound's start to the middle of feature 0.
    double firstTime = 0.0;
};

HarmonyFeatures harmonyFeatures(const Chromagram& chromagram);

} // namespace Brindlecue::Analysis
