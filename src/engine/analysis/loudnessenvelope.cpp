#include "loudnessenvelope.h"

#include <algorithm>
#include <cmath>

namespace Brindlecue::Analysis {

EnvelopeBuilder::EnvelopeBuilder(double sampleRate, int channels)
    : m_stretch(std::max(1LL, std::llround(sampleRate / LoudnessEnvelope::Rate) * std::max(1, channels))) {}

void EnvelopeBuilder::add(std::span<const float> interleaved) {
    for (const float sample : interleaved) {
        m_squares += static_cast<double>(sample) * sample;
        m_peak = std::max(m_peak, std::abs(sample));
        if (++m_taken == m_stretch) {
            m_done.rms.push_back(static_cast<float>(std::sqrt(m_squares / static_cast<double>(m_taken))));
            m_done.peak.push_back(m_peak);
            m_taken = 0;
            m_squares = 0.0;
            m_peak = 0.0F;
        }
    }
}

LoudnessEnvelope EnvelopeBuilder::envelope() const {
    LoudnessEnvelope envelope = m_done;
    if (m_taken > 0) {
        envelope.rms.push_back(static_cast<float>(std::sqrt(m_squares / static_cast<double>(m_taken))));
        envelope.peak.push_back(m_peak);
    }
    return envelope;
}

} // namespace Brindlecue::Analysis
