#pragma once
// The media engine of this build. Its output is the desktop's default unless the
// environment variable BRINDLECUE_AUDIO_SINK names another (a GStreamer pipeline
// description, e.g. "fakesink sync=true" for a silent sink that keeps real time).

#include "core/audition/mediaengine.h"
#include "core/audition/realtimescheduler.h"

#include <memory>

namespace Brindlecue {

// `realtime` grants real-time scheduling to the sound output's thread where the program may
// not take it itself (optional).
std::unique_ptr<MediaEngine> createMediaEngine(std::shared_ptr<RealtimeScheduler> realtime = {});

} // namespace Brindlecue
