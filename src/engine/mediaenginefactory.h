#pragma once
// The media engine of this build. Its output is the desktop's default unless the
// environment variable BRINDLECUE_AUDIO_SINK names another (a GStreamer pipeline
// description, e.g. "fakesink sync=true" for a silent sink that keeps real time).

#include "core/audition/mediaengine.h"

#include <memory>

namespace Brindlecue {

std::unique_ptr<MediaEngine> createMediaEngine();

} // namespace Brindlecue
