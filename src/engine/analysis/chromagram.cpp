#include "chromagram.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace Brindlecue::Analysis {

namespace {

// Chroma needs nothing above a few kHz: the sound is taken down to about this rate first.
constexpr double AnalysisRate = 11025.0;
// A window of about 0.2 s resolves a semitone from about 100 Hz up.
constexpr double WindowSeconds = 0.2;
// G2 to C7: below, a bin spans more than a semitone; above, partials and cymbals blur the
// pitch classes more than they tell.
constexpr int LowestPitch = 43;
constexpr int HighestPitch = 96;

double frequencyOf(double pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

} // namespace

Chromagram::Chromagram(double sampleRate)
    : m_decimation(std::max(1, static_cast<int>(sampleRate / AnalysisRate)))
    , m_rate(sampleRate / m_decimation)
    , m_hop(m_rate / FrameRate)
    , m_fft(static_cast<int>(std::bit_floor(static_cast<unsigned>(m_rate * WindowSeconds)))) {
    const int size = m_fft.size();
    m_window.resize(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        m_window[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / size));
    }
    m_power.resize(static_cast<std::size_t>(size) / 2 + 1);
    m_pitchClass.assign(m_power.size(), -1);
    const double low = frequencyOf(LowestPitch - 0.5);
    const double high = frequencyOf(HighestPitch + 0.5);
    for (std::size_t k = 1; k < m_power.size(); ++k) {
        const double frequency = static_cast<double>(k) * m_rate / size;
        if (frequency >= low && frequency < high) {
            const auto pitch = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(frequency / 440.0)));
            m_pitchClass[k] = pitch % 12;
        }
    }
}

void Chromagram::add(std::span<const float> mono) {
    // A mean over m_decimation samples is the low-pass before taking every m_decimation-th:
    // what it lets through above the new Nyquist rate folds back far above the pitch range,
    // attenuated, on top of music whose energy up there is small.
    std::size_t at = 0;
    while (at < mono.size()) {
        if (m_summed == 0 && mono.size() - at >= static_cast<std::size_t>(m_decimation)) {
            float sum = 0.0F;
            for (int k = 0; k < m_decimation; ++k) {
                sum += mono[at + static_cast<std::size_t>(k)];
            }
            m_held.push_back(sum / static_cast<float>(m_decimation));
            at += static_cast<std::size_t>(m_decimation);
            continue;
        }
        m_sum += mono[at++];
        if (++m_summed == m_decimation) {
            m_held.push_back(m_sum / static_cast<float>(m_decimation));
            m_sum = 0.0F;
            m_summed = 0;
        }
    }
    takeFrames();
}

void Chromagram::takeFrames() {
    const auto size = static_cast<std::size_t>(m_fft.size());
    while (true) {
        const auto start = static_cast<long long>(static_cast<double>(m_frames.size()) * m_hop);
        const long long offset = start - m_heldFrom;
        if (offset < 0 || static_cast<std::size_t>(offset) + size > m_held.size()) {
            break;
        }
        const std::span<float> input = m_fft.input();
        double energy = 0.0;
        for (std::size_t i = 0; i < size; ++i) {
            const float sample = m_held[static_cast<std::size_t>(offset) + i];
            energy += static_cast<double>(sample) * sample;
            input[i] = sample * m_window[i];
        }
        m_fft.power(m_power);
        Chroma chroma{};
        for (std::size_t k = 0; k < m_power.size(); ++k) {
            if (m_pitchClass[k] >= 0) {
                chroma[static_cast<std::size_t>(m_pitchClass[k])] += m_power[k];
            }
        }
        m_frames.push_back(chroma);
        m_energies.push_back(static_cast<float>(energy / static_cast<double>(size)));
    }
    // Let go of what no frame to come reaches back to, in lumps.
    const auto next = static_cast<long long>(static_cast<double>(m_frames.size()) * m_hop);
    const long long spent = next - m_heldFrom;
    if (spent > static_cast<long long>(size) * 4) {
        m_held.erase(m_held.begin(), m_held.begin() + spent);
        m_heldFrom = next;
    }
}

double Chromagram::timeOf(std::size_t index) const {
    return (static_cast<double>(index) * m_hop + m_fft.size() / 2.0) / m_rate;
}

} // namespace Brindlecue::Analysis
