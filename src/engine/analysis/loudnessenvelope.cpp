/*
 * Splits interleaved samples into stretches of a twentieth of a second, counting all channels
 * together, and keeps the RMS and peak of each finished stretch. The running sums carry over
 * between add calls, so pieces may end anywhere. envelope adds the unfinished stretch to a copy.
 */
#include "loudnessenvelope.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Brindlecue::Analysis {

// The stretch counts samples of all channels. At 44100 Hz stereo, llround(44100 / 20) = 2205
// frames times 2 gives 4410 samples. Channels below 1 count as 1, and the stretch is at least 1.
EnvelopeBuilder::EnvelopeBuilder(double sampleRate, int channels)
    : m_stretch(std::max(1LL, std::llround(sampleRate / LoudnessEnvelope::Rate) * std::max(1, channels))) {}

void EnvelopeBuilder::add(std::span<const float> interleaved) {
    std::size_t at = 0;
    while (at < interleaved.size()) {
        // run takes only what is left of the current stretch, so no stretch spans two rows. A
        // 10000-sample piece with 4410 per stretch goes 4410, 4410, then 1180, which carries over
        // to the next call.
        const auto run = static_cast<std::size_t>(
            std::min<long long>(m_stretch - m_taken, static_cast<long long>(interleaved.size() - at)));
        // Eight running sums and peaks side by side: no step waits on the one before, so the
        // loop runs at the speed of memory rather than of one long chain of additions.
        constexpr std::size_t Lanes = 8;
        std::array<float, Lanes> squares{};
        std::array<float, Lanes> peaks{};
        const float* samples = interleaved.data() + at;
        std::size_t i = 0;
        for (; i + Lanes <= run; i += Lanes) {
            for (std::size_t lane = 0; lane < Lanes; ++lane) {
                const float sample = samples[i + lane];
                squares[lane] += sample * sample;
                peaks[lane] = std::max(peaks[lane], std::abs(sample));
            }
        }
        // The fewer than eight samples left over go to lane 0. Lanes sum in float within one run
        // and are then added into the double total.
        for (; i < run; ++i) {
            squares[0] += samples[i] * samples[i];
            peaks[0] = std::max(peaks[0], std::abs(samples[i]));
        }
        for (std::size_t lane = 0; lane < Lanes; ++lane) {
            m_squares += squares[lane];
            m_peak = std::max(m_peak, peaks[lane]);
        }
        m_taken += static_cast<long long>(run);
        at += run;
        // Because run is capped at what the stretch lacks, m_taken reaches m_stretch exactly and
        // never passes it.
        if (m_taken == m_stretch) {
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
    // The partial stretch is divided by the samples it holds, not by m_stretch, so a short tail
    // does not look quieter. m_done is left as it is, so later adds continue the same stretch.
    if (m_taken > 0) {
        envelope.rms.push_back(static_cast<float>(std::sqrt(m_squares / static_cast<double>(m_taken))));
        envelope.peak.push_back(m_peak);
    }
    return envelope;
}

} // namespace Brindlecue::Analysis
