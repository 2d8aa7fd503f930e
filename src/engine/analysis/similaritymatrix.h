#pragma once
// How alike every two moments of a piece are (a self-similarity matrix), made for finding
// the parts that come back: the correlation of their harmony features under the best
// transposition (a part played again in another key counts as the same), averaged along the
// diagonals (a repeated passage is a diagonal stripe; averaging keeps stripes and thins out
// chance likeness), then thresholded: the most alike share of the cells is kept and scaled to
// 0..1, every other cell is a penalty. Symmetric; the main diagonal is 1.

#include <span>
#include <vector>

#include "chromagram.h"

namespace Brindlecue::Analysis {

class SimilarityMatrix {
public:
    struct Shaping {
        // The stripes are averaged over this many features, forwards and backwards.
        int smoothing = 12;
        // The share of cells kept.
        float kept = 0.15F;
        // The value of every other cell.
        float penalty = -2.0F;
    };

    SimilarityMatrix(std::span<const Chroma> features, const Shaping& shaping);

    int size() const { return m_size; }
    // The shaped value of cell (row, column).
    float at(int row, int column) const {
        return m_shaped[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_size) +
                        static_cast<std::size_t>(column)];
    }
    // The correlation of the two features (under the best transposition), before any shaping.
    float correlation(int row, int column) const {
        return m_plain[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_size) +
                       static_cast<std::size_t>(column)];
    }

private:
    void smooth(int length);
    void threshold(float kept, float penalty);

    int m_size;
    std::vector<float> m_plain;
    std::vector<float> m_shaped;
};

} // namespace Brindlecue::Analysis
