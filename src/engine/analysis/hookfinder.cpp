#include "hookfinder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "harmonyfeatures.h"
#include "repetitionfitness.h"
#include "similaritymatrix.h"

namespace Brindlecue::Analysis {

namespace {

// A return counts when it runs at least this share of the hook's length...
constexpr double ShortestReturn = 0.5;
// ... and its harmony matches the hook's far more closely than two parts of the piece match
// anyway: at least this share of the way from their median correlation (high for music that
// keeps to a few chords, higher still under transposition) to being the same.
constexpr double ClearWay = 0.75;
// A piece whose parts all match this closely (a drone, a single loop) has nothing that
// stands out as its hook.
constexpr double AllAlike = 0.99;

// Returns closer than this to each other (features) are one stretch of music looping.
constexpr int LoopGap = 2;

bool overlaps(const Repetition& path, int start, int length) {
    return path.first < start + length && path.last >= start;
}

// How alike the return is to the segment: the mean correlation along its path.
double closeness(const Repetition& path) {
    return static_cast<double>(path.correlation) / path.cells;
}

bool clear(const Repetition& path, int length, double likeness) {
    return path.cells >= ShortestReturn * length && closeness(path) >= likeness;
}

// The correlation of the features of two moments of the piece at least `apart` features apart,
// taken at random: its median.
double typicalCorrelation(const SimilarityMatrix& matrix, int apart) {
    std::vector<float> values;
    for (int i = 0; i < matrix.size(); ++i) {
        for (int j = i + apart; j < matrix.size(); ++j) {
            values.push_back(matrix.correlation(i, j));
        }
    }
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// How often the segment of `length` from `start` comes back, each return weighed by how
// exactly it repeats the segment (0 at the `likeness` a return needs, 1 for the very same
// music). Back-to-back returns (a chord loop going round within one section) are one return,
// weighed by its closest.
double recurrence(const SegmentFitness& fitness, int start, int length, double likeness) {
    struct Span {
        int first;
        int last;
        double weight;
    };
    std::vector<Span> spans{{start, start + length - 1, 0.0}};
    for (const Repetition& path : fitness.repetitions) {
        if (!overlaps(path, start, length) && clear(path, length, likeness)) {
            const double exactness = (closeness(path) - likeness) / (1.0 - likeness);
            spans.push_back({path.first, path.last, exactness});
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    double total = 0.0;
    Span run = spans.front();
    bool runHoldsSegment = run.first == start;
    for (std::size_t i = 1; i <= spans.size(); ++i) {
        if (i == spans.size() || spans[i].first > run.last + LoopGap) {
            if (!runHoldsSegment) {
                total += run.weight;
            }
            if (i == spans.size()) {
                break;
            }
            run = spans[i];
            runHoldsSegment = spans[i].first == start;
            continue;
        }
        run.last = std::max(run.last, spans[i].last);
        run.weight = std::max(run.weight, spans[i].weight);
        runHoldsSegment = runHoldsSegment || spans[i].first == start;
    }
    return total;
}

} // namespace

HookFinder::HookFinder(double sampleRate)
    : m_chromagram(sampleRate) {}

void HookFinder::add(std::span<const float> mono) {
    m_chromagram.add(mono);
}

Hook HookFinder::find(double seconds) const {
    Hook hook;
    const double wanted = std::clamp(seconds, ShortestHook, LongestHook);
    const HarmonyFeatures harmony = harmonyFeatures(m_chromagram);
    const auto count = static_cast<int>(harmony.features.size());
    const int length = static_cast<int>(std::lround(wanted * HarmonyFeatures::Rate));
    hook.length = length / HarmonyFeatures::Rate;
    if (count < 2 * length) {
        return hook; // too short to hold the hook twice
    }
    SimilarityMatrix::Shaping shaping;
    shaping.smoothing = std::min(shaping.smoothing, length / 2);
    const SimilarityMatrix matrix(harmony.features, shaping);
    RepetitionFitness fitness(matrix);
    const double typical = typicalCorrelation(matrix, length);
    const double likeness = typical + ClearWay * (1.0 - typical);
    if (typical >= AllAlike) {
        return hook;
    }
    std::vector<double> recurrences;
    int best = -1;
    for (int start = 0; start + length <= count; ++start) {
        recurrences.push_back(recurrence(fitness.of(start, length), start, length, likeness));
        if (best < 0 || recurrences.back() > recurrences[static_cast<std::size_t>(best)]) {
            best = start;
        }
    }
    if (best < 0 || recurrences[static_cast<std::size_t>(best)] <= 0.0) {
        return hook;
    }
    const SegmentFitness bestFitness = fitness.of(best, length);
    hook.fitness = bestFitness.fitness;
    for (const Repetition& path : bestFitness.repetitions) {
        if (overlaps(path, best, length) || path.cells < ShortestReturn * length) {
            continue;
        }
        hook.likeness = std::max(hook.likeness, closeness(path));
        if (clear(path, length, likeness)) {
            ++hook.returns;
        }
    }
    if (hook.returns > 0) {
        hook.start = std::max(0.0, harmony.firstTime + (best - 0.5) / HarmonyFeatures::Rate);
    }
    return hook;
}

} // namespace Brindlecue::Analysis
