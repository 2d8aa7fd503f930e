/*
 * Feeds each block of decoded audio to both analyses: the loudness envelope takes the interleaved
 * samples as given, while the hook finder takes a mono mix built in a reused buffer. finish() only
 * reads the two, so it may be called at any point.
 */
#include "songanalysis.h"

#include <algorithm>

namespace Brindlecue::Analysis {

SongAnalyser::SongAnalyser(double sampleRate, int channels)
    : m_rate(sampleRate)
    , m_channels(std::max(1, channels))
    , m_hook(sampleRate)
    , m_envelope(sampleRate, m_channels) {}

void SongAnalyser::add(std::span<const float> interleaved) {
    m_envelope.add(interleaved);
    // Integer division drops any trailing partial frame from the mix and from m_frames.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(m_channels);
    m_mono.resize(frames);
    if (m_channels == 2) {
        for (std::size_t i = 0; i < frames; ++i) {
            m_mono[i] = 0.5F * (interleaved[2 * i] + interleaved[2 * i + 1]);
        }
    } else {
        // Any other channel count, 1 included, is mixed as a plain mean.
        const float share = 1.0F / static_cast<float>(m_channels);
        for (std::size_t i = 0; i < frames; ++i) {
            float sum = 0.0F;
            for (int c = 0; c < m_channels; ++c) {
                sum += interleaved[i * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(c)];
            }
            m_mono[i] = sum * share;
        }
    }
    m_hook.add(m_mono);
    m_frames += static_cast<long long>(frames);
}

double SongAnalyser::seconds() const {
    return static_cast<double>(m_frames) / m_rate;
}

SongAnalysis SongAnalyser::finish(double hookSeconds) const {
    SongAnalysis analysis;
    analysis.seconds = seconds();
    analysis.hook = m_hook.find(hookSeconds);
    analysis.envelope = m_envelope.envelope();
    return analysis;
}

} // namespace Brindlecue::Analysis
