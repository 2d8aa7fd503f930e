#pragma once
// How well one segment of a piece stands for the whole: Müller, Jiang and Grosche's fitness
// (2013). The best family of paths through the similarity matrix that each run the full
// length of the segment, found by dynamic programming, says where the segment comes back;
// the fitness is the harmonic mean of how alike those returns are (score) and how much of the
// piece they cover (coverage), both without the segment's trivial match with itself.

#include <vector>

#include "similaritymatrix.h"

namespace Brindlecue::Analysis {

struct Repetition {
    // The rows of the piece one path of the family runs over, [first, last].
    int first = 0;
    int last = 0;
    int cells = 0;
    // The shaped similarity summed along the path, and the plain correlation.
    float score = 0.0F;
    float correlation = 0.0F;
};

struct SegmentFitness {
    double fitness = 0.0;
    double score = 0.0;
    double coverage = 0.0;
    // Every return of the segment, the segment's own place among them.
    std::vector<Repetition> repetitions;
};

class RepetitionFitness {
public:
    explicit RepetitionFitness(const SimilarityMatrix& matrix);

    // The fitness of the segment of `length` features from `start`.
    SegmentFitness of(int start, int length);

private:
    double& cell(int row, int column) {
        return m_accumulated[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                             static_cast<std::size_t>(column)];
    }
    std::vector<Repetition> pathFamily(int start, int length);

    const SimilarityMatrix& m_matrix;
    int m_columns = 0;
    std::vector<double> m_accumulated;
};

} // namespace Brindlecue::Analysis
