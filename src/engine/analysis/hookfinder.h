#pragma once
// Finds a piece's hook from the music itself: the segment of about a given length that the
// piece repeats most, which in popular music is the chorus (audio thumbnailing). Harmony
// features twice a second and their self-similarity matrix; for every segment, the family of
// paths that says where it comes back (Müller, Jiang and Grosche 2013); the hook is the
// segment that comes back most often and most exactly: a return counts by how close it is to
// the very same music, so the chorus, sung the same each time, outweighs verses over the same
// chords, and a chord loop going round within one section counts once. A piece with no clear
// repetition (spoken word, a through-composed piece, noise, one too short to repeat anything)
// has no hook.
// Fed mono sound in pieces as it is decoded; finding blocks (tens of milliseconds for a
// song): for workers only.

#include <optional>
#include <span>

#include "chromagram.h"

namespace Brindlecue::Analysis {

struct Hook {
    // Seconds into the sound where the hook starts; nullopt when nothing clearly comes back.
    std::optional<double> start;
    // How long the segment looked at was (seconds), and how often it comes back besides.
    double length = 0.0;
    int returns = 0;
    double fitness = 0.0;
    // The closest of its returns: the mean correlation of the harmony along it (-1..1).
    double likeness = 0.0;
};

class HookFinder {
public:
    // The shortest and longest hook looked for, whatever the length asked for: a part of a
    // song (four bars or more) and what thumbnails are usually cut to.
    static constexpr double ShortestHook = 10.0;
    static constexpr double LongestHook = 30.0;

    explicit HookFinder(double sampleRate);

    void add(std::span<const float> mono);

    // The hook of about `seconds` in the sound taken so far.
    Hook find(double seconds) const;

private:
    Chromagram m_chromagram;
};

} // namespace Brindlecue::Analysis
