#pragma once
// How loud a piece is over its whole length, for drawing it: the RMS and the peak level of
// every twentieth of a second (of all channels together). Fed in pieces as it is decoded.

#include <span>
#include <vector>

namespace Brindlecue::Analysis {

struct LoudnessEnvelope {
    static constexpr double Rate = 20.0;
    // Linear levels (1 is full scale), one per 1/Rate s; a partial last stretch included.
    std::vector<float> rms;
    std::vector<float> peak;
};

class EnvelopeBuilder {
public:
    EnvelopeBuilder(double sampleRate, int channels);

    void add(std::span<const float> interleaved);
    // The envelope so far (the stretch under way included).
    LoudnessEnvelope envelope() const;

private:
    long long m_stretch;
    long long m_taken = 0;
    double m_squares = 0.0;
    float m_peak = 0.0F;
    LoudnessEnvelope m_done;
};

} // namespace Brindlecue::Analysis
