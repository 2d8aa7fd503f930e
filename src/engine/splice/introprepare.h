#pragma once
// Opens a file and makes its intro ready to splice: decoded from its start point (the
// beginning, after the leading silence, at seconds, at a share of the file, at the hook) for
// the whole intro, its loudness measured and its gain set, and what was done noted for the
// status line. For the hook the whole file is decoded and analysed first (its analysis is
// kept with the intro). Blocks within a deadline: for workers only.

#include <memory>
#include <optional>

#include <QDeadlineTimer>
#include <QString>

#include "core/audition/introoptions.h"
#include "core/audition/mediaengine.h"
#include "engine/analysis/songanalysis.h"
#include "sound.h"

namespace Brindlecue::Splice {

struct PreparedIntro {
    std::shared_ptr<Sound> sound;
    MediaFacts facts;
    qint64 startFrame = 0;
    IntroOptions options;
    // The analysis of the file's whole sound, when the start point needed it (its loudness
    // over time is there for a picture of the whole file).
    std::shared_ptr<const Analysis::SongAnalysis> analysis;
};

struct Preparation {
    std::shared_ptr<PreparedIntro> intro;
    MediaEngine::Failure failure = MediaEngine::Failure::Unplayable;
    QString why;
};

// `length` in seconds (nullopt: to the file's end).
Preparation prepareIntro(const QString& path, std::optional<double> length, const IntroOptions& options,
                         QDeadlineTimer deadline, const Sound::Retire& retire);

} // namespace Brindlecue::Splice
