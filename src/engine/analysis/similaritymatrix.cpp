#include "similaritymatrix.h"

#include <algorithm>
#include <array>

namespace Brindlecue::Analysis {

SimilarityMatrix::SimilarityMatrix(std::span<const Chroma> features, const Shaping& shaping)
    : m_size(static_cast<int>(features.size())) {
    const auto n = static_cast<std::size_t>(m_size);
    // A part played again in another key (a last chorus a step higher) is the same part: two
    // features are as alike as they are under the best of the twelve transpositions
    // (Müller and Clausen's transposition-invariant matrix). Every feature's twelve
    // rotations are laid out in a row, so each comparison runs over contiguous memory.
    constexpr std::size_t Classes = 12;
    // For each feature and pitch class c, its values at c + shift for all twelve shifts, in a
    // row of 16 (the last four unused): the twelve correlations of two features are then
    // twelve steps over whole rows, which the compiler turns into vector arithmetic.
    constexpr std::size_t Row = 16;
    std::vector<float> rotations(n * Classes * Row, 0.0F);
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t c = 0; c < Classes; ++c) {
            for (std::size_t shift = 0; shift < Classes; ++shift) {
                rotations[(j * Classes + c) * Row + shift] = features[j][(c + shift) % Classes];
            }
        }
    }
    m_plain.resize(n * n);
    std::array<float, Row> dots{};
    for (std::size_t i = 0; i < n; ++i) {
        const Chroma& feature = features[i];
        for (std::size_t j = i; j < n; ++j) {
            const float* rotated = &rotations[j * Classes * Row];
            dots.fill(0.0F);
            for (std::size_t c = 0; c < Classes; ++c) {
                for (std::size_t shift = 0; shift < Row; ++shift) {
                    dots[shift] += feature[c] * rotated[c * Row + shift];
                }
            }
            const float best = *std::max_element(dots.begin(), dots.begin() + Classes);
            m_plain[i * n + j] = best;
            m_plain[j * n + i] = best;
        }
    }
    m_shaped = m_plain;
    smooth(std::max(1, shaping.smoothing));
    threshold(shaping.kept, shaping.penalty);
}

void SimilarityMatrix::smooth(int length) {
    const auto n = static_cast<std::size_t>(m_size);
    const auto reach = static_cast<std::size_t>(length);
    std::vector<double> sums;
    // Each diagonal above the main one (and its mirror below): the larger of the mean over the
    // `length` cells that follow a cell and the mean over those that lead up to it, so a stripe
    // keeps its full strength up to both of its ends.
    for (std::size_t lag = 0; lag < n; ++lag) {
        const std::size_t cells = n - lag;
        sums.assign(cells + 1, 0.0);
        for (std::size_t k = 0; k < cells; ++k) {
            sums[k + 1] = sums[k] + m_plain[k * n + k + lag];
        }
        for (std::size_t k = 0; k < cells; ++k) {
            const std::size_t forwardEnd = std::min(cells, k + reach);
            const double forward = (sums[forwardEnd] - sums[k]) / static_cast<double>(forwardEnd - k);
            const std::size_t backwardStart = k + 1 >= reach ? k + 1 - reach : 0;
            const double backward =
                (sums[k + 1] - sums[backwardStart]) / static_cast<double>(k + 1 - backwardStart);
            const auto value = static_cast<float>(std::max(forward, backward));
            m_shaped[k * n + k + lag] = value;
            m_shaped[(k + lag) * n + k] = value;
        }
    }
}

void SimilarityMatrix::threshold(float kept, float penalty) {
    if (m_shaped.empty()) {
        return;
    }
    std::vector<float> sorted = m_shaped;
    const auto at = static_cast<std::size_t>(
        std::clamp(static_cast<double>(1.0F - kept) * static_cast<double>(sorted.size()), 0.0,
                   static_cast<double>(sorted.size() - 1)));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    const float floor = sorted[at];
    const float top = *std::max_element(m_shaped.begin(), m_shaped.end());
    const float range = top - floor;
    for (float& value : m_shaped) {
        if (value < floor || range <= 0.0F) {
            value = penalty;
        } else {
            value = (value - floor) / range;
        }
    }
    const auto n = static_cast<std::size_t>(m_size);
    for (std::size_t i = 0; i < n; ++i) {
        m_shaped[i * n + i] = 1.0F;
    }
}

} // namespace Brindlecue::Analysis
