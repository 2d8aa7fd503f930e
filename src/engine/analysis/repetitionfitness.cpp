/*
 * Rates one segment by where it returns in the similarity matrix. of() fills m_accumulated with
 * best accumulated scores, a row per feature of the piece and a column per feature of the segment
 * plus a waiting column. pathFamily() then walks that same table back from the last row to recover
 * the paths, so its result holds only right after of() has filled the table for the same start and
 * length.
 */
#include "repetitionfitness.h"

#include <algorithm>
#include <limits>

namespace Brindlecue::Analysis {

namespace {

// Marks cells no path can reach; max() never prefers one to a reachable cell.
constexpr double Unreachable = -std::numeric_limits<double>::infinity();

} // namespace

RepetitionFitness::RepetitionFitness(const SimilarityMatrix& matrix)
    : m_matrix(matrix) {}

SegmentFitness RepetitionFitness::of(int start, int length) {
    const int rows = m_matrix.size();
    SegmentFitness result;
    if (length <= 0 || start < 0 || start + length > rows) {
        return result;
    }
    // Column 0 waits between paths; column m (1..length) is a path at the segment's m-th
    // feature. Paths step (1,1), (2,1) or (1,2): a return may run from half to twice as fast.
    m_columns = length + 1;
    m_accumulated.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_columns), Unreachable);
    cell(0, 0) = 0.0;
    cell(0, 1) = m_matrix.at(0, start);
    for (int n = 1; n < rows; ++n) {
        // Either waiting carries on, or a path that reached the segment's last feature ends; only
        // full-length paths ever feed back into column 0.
        cell(n, 0) = std::max(cell(n - 1, 0), cell(n - 1, length));
        cell(n, 1) = cell(n, 0) + m_matrix.at(n, start);
        for (int m = 2; m <= length; ++m) {
            double best = cell(n - 1, m - 1);
            if (m >= 3) {
                best = std::max(best, cell(n - 1, m - 2));
            }
            if (n >= 2) {
                best = std::max(best, cell(n - 2, m - 1));
            }
            cell(n, m) = best + m_matrix.at(n, start + m - 1);
        }
    }
    const double total = std::max(cell(rows - 1, 0), cell(rows - 1, length));
    result.repetitions = pathFamily(start, length);
    double cells = 0.0;
    double covered = 0.0;
    for (const Repetition& path : result.repetitions) {
        cells += path.cells;
        covered += path.last - path.first + 1;
    }
    // Both subtract the segment's own path, which runs the main diagonal at 1 per cell. Example:
    // 100 rows, length 10, total 18 over 20 path cells covering 20 rows: score (18 - 10) / 20 =
    // 0.4, coverage (20 - 10) / 100 = 0.1, fitness 2 * 0.4 * 0.1 / 0.5 = 0.16.
    result.score = cells > 0.0 ? std::max(0.0, (total - length) / cells) : 0.0;
    result.coverage = std::max(0.0, (covered - length) / rows);
    const double sum = result.score + result.coverage;
    result.fitness = sum > 0.0 ? 2.0 * result.score * result.coverage / sum : 0.0;
    return result;
}

std::vector<Repetition> RepetitionFitness::pathFamily(int start, int length) {
    std::vector<Repetition> paths;
    int n = m_matrix.size() - 1;
    // A tie here ends in a path, unlike the strict test in the waiting column, where a tie keeps
    // waiting.
    int m = cell(n, length) >= cell(n, 0) ? length : 0;
    Repetition path;
    while (true) {
        if (m == 0) {
            if (n == 0) {
                break;
            }
            if (cell(n - 1, length) > cell(n - 1, 0)) {
                m = length;
            }
            --n;
            continue;
        }
        if (m == length) {
            path = {n, n, 0, 0.0F, 0.0F};
        }
        path.first = n;
        path.cells += 1;
        path.score += m_matrix.at(n, start + m - 1);
        path.correlation += m_matrix.correlation(n, start + m - 1);
        // Column 1 was entered from column 0 on the same row, so the path is complete and the walk
        // goes on waiting at row n without stepping back.
        if (m == 1) {
            paths.push_back(path);
            m = 0;
            continue;
        }
        // The step that led here (the same choice as the forward pass).
        int nextN = n - 1;
        int nextM = m - 1;
        double best = n >= 1 ? cell(n - 1, m - 1) : Unreachable;
        if (n >= 1 && m >= 3 && cell(n - 1, m - 2) > best) {
            best = cell(n - 1, m - 2);
            nextM = m - 2;
        }
        if (n >= 2 && cell(n - 2, m - 1) > best) {
            nextN = n - 2;
            nextM = m - 1;
        }
        if (nextN < 0) {
            break;
        }
        n = nextN;
        m = nextM;
    }
    std::reverse(paths.begin(), paths.end());
    return paths;
}

} // namespace Brindlecue::Analysis
