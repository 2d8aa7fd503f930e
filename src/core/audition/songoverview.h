#pragma once
// A picture of a whole file's sound for the window: how loud it is over its length and where
// its hook lies, worked out from the decoded sound by the media engine.

#include <optional>
#include <vector>

namespace Brindlecue {

struct SongOverview {
    // Levels per second of sound (one level covers 1/levelRate s).
    double levelRate = 20.0;
    // Linear levels (1 is full scale): the RMS and the peak of each stretch.
    std::vector<float> rms;
    std::vector<float> peak;
    // The seconds of sound the levels cover; less than the file when `cutShort`.
    double seconds = 0.0;
    bool cutShort = false;
    // Where the part the song repeats most begins, and how long it is; nullopt when nothing
    // clearly comes back.
    std::optional<double> hookStart;
    double hookLength = 0.0;
};

} // namespace Brindlecue
