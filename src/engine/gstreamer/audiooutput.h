#pragma once
// The audio output of the player: the desktop's default sink, or the pipeline named by
// the environment variable BRINDLECUE_AUDIO_SINK (tests use a silent sink that keeps
// real time, e.g. "fakesink sync=true", or a WAV file sink for recording).

#include "gstpointers.h"

namespace Brindlecue::Gst {

class AudioOutput {
public:
    static constexpr char EnvironmentVariable[] = "BRINDLECUE_AUDIO_SINK";

    // Makes a new sink element; null when the named pipeline cannot be built.
    static ElementPtr make();
    // After preroll: the default sink found no sound device and plays silently.
    static bool isSilentFallback(GstElement* sink);
};

} // namespace Brindlecue::Gst
