#pragma once
// The analysis of a file's whole sound on a decoder worker: decodes the file with a decoder of
// its own from its start to its end (or as far as the time allows), hands every block to a
// SongAnalyser on the decoder's streaming thread and finishes it. Blocks: for workers only.

#include <memory>
#include <optional>
#include <stop_token>

#include <QDeadlineTimer>
#include <QString>

#include "engine/analysis/songanalysis.h"

namespace Brindlecue::Splice {

// A hook lies in the first minutes of a song; past this much sound (a long mix, an audio
// book) the rest is not decoded for it.
constexpr double LongestAnalysed = 600.0;

struct WholeFileAnalysis {
    std::shared_ptr<const Analysis::SongAnalysis> analysis;
    // The decoding stopped before the file's end: what was decoded in time is analysed.
    bool cutShort = false;
};

// Decodes `path` until its end, `LongestAnalysed` seconds of sound, or `stopBy`, whichever
// comes first, and looks for a hook of about `hookSeconds`. nullopt when nothing could be
// decoded in time, or when `cancel` was asked to stop (then within about 50 ms). In the
// `background`, the decoding yields to the sound and the intros on a busy machine.
std::optional<WholeFileAnalysis> analyseWholeFile(const QString& path, double hookSeconds,
                                                  QDeadlineTimer stopBy, std::stop_token cancel = {},
                                                  bool background = false);

} // namespace Brindlecue::Splice
