#pragma once
// What a whole file's sound tells about it, worked out in one pass as it is decoded: where its
// hook is (HookFinder) and how loud it is over its length (LoudnessEnvelope). Takes the
// decoder's interleaved samples as they come and keeps only what the analysis needs, never
// the sound itself.

#include <span>
#include <vector>

#include "hookfinder.h"
#include "loudnessenvelope.h"

namespace Brindlecue::Analysis {

struct SongAnalysis {
    // The seconds of sound analysed.
    double seconds = 0.0;
    Hook hook;
    LoudnessEnvelope envelope;
};

class SongAnalyser {
public:
    SongAnalyser(double sampleRate, int channels);

    void add(std::span<const float> interleaved);
    double seconds() const;
    // Finds the hook of about `hookSeconds` in what was taken; blocks for tens of milliseconds.
    SongAnalysis finish(double hookSeconds) const;

private:
    double m_rate;
    int m_channels;
    long long m_frames = 0;
    HookFinder m_hook;
    EnvelopeBuilder m_envelope;
    std::vector<float> m_mono;
};

} // namespace Brindlecue::Analysis
