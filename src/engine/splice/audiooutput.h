#pragma once
// The sink of the player's output: the desktop's default, or the pipeline named by the
// environment variable BRINDLECUE_AUDIO_SINK (tests use a silent sink that keeps real time,
// e.g. "fakesink sync=true", or a WAV file sink for recording).

#include <QByteArray>
#include <QString>

#include "engine/gstreamer/gstpointers.h"

namespace Brindlecue::Splice {

class AudioOutput {
public:
    static constexpr char EnvironmentVariable[] = "BRINDLECUE_AUDIO_SINK";

    // The pipeline description chosen now (empty: the desktop's default).
    static QByteArray chosen();
    // Makes a sink element for `description`; null (and why) when it cannot be built.
    static Gst::ElementPtr make(const QByteArray& description, QString& why);
    // Once opened (READY): the default sink found no sound device and would play silently.
    static bool isSilentFallback(GstElement* sink);
};

} // namespace Brindlecue::Splice
