#pragma once
// The pitch-class content of mono sound, ten times a second: the energy of each of the twelve
// pitch classes (C, C#, ... B) over the notes G2 to C7, from a short-time Fourier transform.
// Fed in pieces as the sound is decoded; keeps only the frames, never the whole sound.

#include <array>
#include <span>
#include <vector>

#include "realfft.h"

namespace Brindlecue::Analysis {

using Chroma = std::array<float, 12>;

class Chromagram {
public:
    static constexpr double FrameRate = 10.0;

    // `sampleRate` of the sound to come (at least 4 kHz).
    explicit Chromagram(double sampleRate);

    void add(std::span<const float> mono);

    // One per tenth of a second of sound taken so far (a partial last tenth is left out).
    const std::vector<Chroma>& frames() const { return m_frames; }
    // The mean square of the sound of each frame (1 is a full-scale square wave).
    const std::vector<float>& energies() const { return m_energies; }
    // Seconds from the sound's start to the middle of frame `index`.
    double timeOf(std::size_t index) const;

private:
    void takeFrames();

    int m_decimation;
    double m_rate;
    double m_hop;
    RealFft m_fft;
    std::vector<float> m_window;
    // The pitch class of each bin in the pitch range, -1 outside it.
    std::vector<int> m_pitchClass;
    std::vector<float> m_power;
    // Decimated sound not yet used by every frame that needs it; m_held[0] is sample m_heldFrom.
    std::vector<float> m_held;
    long long m_heldFrom = 0;
    float m_sum = 0.0F;
    int m_summed = 0;
    std::vector<Chroma> m_frames;
    std::vector<float> m_energies;
};

} // namespace Brindlecue::Analysis
