#pragma once
// How each intro is cut from its file: where it starts (the beginning, after the leading
// silence, at a number of seconds, at a share of the file, at the hook), how long the fades at both ends
// of each cut last, and whether intros are brought to one loudness.

#include <QMetaType>

namespace Brindlecue {

struct IntroOptions {
    enum class StartPoint {
        Beginning,    // as the file begins
        AfterSilence, // where the music starts: after the leading silence (below about -50 dBFS)
        AtSeconds,    // `startSeconds` into the file
        AtPercent,    // `startPercent` of the way through the file
        AtHook,       // where the part the song repeats most begins (found in its whole sound)
    };

    StartPoint start = StartPoint::Beginning;
    double startSeconds = 0.0;
    double startPercent = 0.0;
    // Each cut fades out and in over this many milliseconds; 0 cuts hard.
    int fadeMs = 5;
    // Each intro is brought to one loudness (EBU R128 of the intro, never clipping).
    bool levelMatching = false;

    bool operator==(const IntroOptions&) const = default;
};

} // namespace Brindlecue

Q_DECLARE_METATYPE(Brindlecue::IntroOptions)
