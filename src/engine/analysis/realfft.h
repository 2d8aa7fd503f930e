#pragma once
// A forward real-to-complex Fourier transform of one size (FFTW, single precision), giving the
// power of each bin. One instance per thread: its buffers are its own.

#include <memory>
#include <span>

namespace Brindlecue::Analysis {

class RealFft {
public:
    explicit RealFft(int size);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int size() const { return m_size; }
    // The samples to transform: size() of them, written by the caller.
    std::span<float> input();
    // Transforms input() (which it may overwrite) and writes |X_k|^2 of bins 0..size/2 into
    // `power` (size/2 + 1 values).
    void power(std::span<float> power);

private:
    struct Plan;
    int m_size;
    std::unique_ptr<Plan> m_plan;
};

} // namespace Brindlecue::Analysis
