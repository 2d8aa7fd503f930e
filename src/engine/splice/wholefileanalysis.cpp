#include "wholefileanalysis.h"

#include "decoder.h"
#include "introcut.h"

namespace Brindlecue::Splice {

namespace {

// A hook lies in the first minutes of a song; past this much sound (a long mix, an audio
// book) the rest is not decoded for it.
constexpr double LongestAnalysed = 600.0;
// How long one read waits for the decoder before looking at the clock again.
constexpr qint64 ReadWaitNs = 50'000'000;
constexpr double LongestGap = 1.0;

} // namespace

std::optional<WholeFileAnalysis> analyseWholeFile(Decoder& decoder, double hookSeconds,
                                                  QDeadlineTimer stopBy) {
    Analysis::SongAnalyser analyser(OutputRate, Channels);
    WholeFileAnalysis result;
    Decoder::Block block;
    qint64 frames = 0;
    while (true) {
        if (stopBy.hasExpired() || secondsFor(static_cast<double>(frames)) >= LongestAnalysed) {
            result.cutShort = true;
            break;
        }
        const Decoder::Read read = decoder.read(ReadWaitNs, block);
        if (read == Decoder::Read::Ended) {
            break;
        }
        if (read == Decoder::Read::NotYet) {
            continue;
        }
        if (block.frame > frames && block.frame - frames <= framesFor(LongestGap)) {
            // A short gap in the time stamps is silence; a longer one a stamp gone wrong.
            analyser.add(std::vector<float>(static_cast<std::size_t>(block.frame - frames) * Channels, 0.0F));
            frames = block.frame;
        }
        analyser.add(block.samples);
        frames += static_cast<qint64>(block.samples.size()) / Channels;
    }
    if (frames == 0) {
        return std::nullopt;
    }
    result.analysis = std::make_shared<const Analysis::SongAnalysis>(analyser.finish(hookSeconds));
    return result;
}

} // namespace Brindlecue::Splice
