#include "realfft.h"

#include <algorithm>
#include <mutex>
#include <new>

#include <fftw3.h>

namespace Brindlecue::Analysis {

namespace {

// FFTW's planner keeps state of its own for the whole process and must not run on two
// threads at once (executing plans may).
std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

struct RealFft::Plan {
    float* in = nullptr;
    fftwf_complex* out = nullptr;
    fftwf_plan plan = nullptr;

    explicit Plan(int size) {
        const std::lock_guard lock(plannerLock());
        in = fftwf_alloc_real(static_cast<std::size_t>(size));
        out = fftwf_alloc_complex(static_cast<std::size_t>(size) / 2 + 1);
        if (in != nullptr && out != nullptr) {
            // ESTIMATE: no trial runs, so planning costs nothing and gives the same plan on
            // every machine.
            plan = fftwf_plan_dft_r2c_1d(size, in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
        }
    }
    ~Plan() {
        const std::lock_guard lock(plannerLock());
        if (plan != nullptr) {
            fftwf_destroy_plan(plan);
        }
        fftwf_free(out);
        fftwf_free(in);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;
};

RealFft::RealFft(int size)
    : m_size(size)
    , m_plan(std::make_unique<Plan>(size)) {
    if (m_plan->plan == nullptr) {
        throw std::bad_alloc();
    }
}

RealFft::~RealFft() = default;

std::span<float> RealFft::input() {
    return {m_plan->in, static_cast<std::size_t>(m_size)};
}

void RealFft::power(std::span<float> power) {
    fftwf_execute(m_plan->plan);
    const std::size_t bins = std::min(power.size(), static_cast<std::size_t>(m_size / 2 + 1));
    for (std::size_t k = 0; k < bins; ++k) {
        const float re = m_plan->out[k][0];
        const float im = m_plan->out[k][1];
        power[k] = re * re + im * im;
    }
}

} // namespace Brindlecue::Analysis
