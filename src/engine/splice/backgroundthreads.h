#pragma once
// Streaming threads of low priority for decoding nobody waits on (a whole file's overview), so
// that such work yields to the sound and the intros on a busy machine.
// A decoding pipeline hands its tasks to a task pool of its own whose every thread is a
// thread of its own at nice 10: never one of GStreamer's shared threads, which go on to carry
// sound afterwards and whose priority could not be raised again.

#include <gst/gst.h>

namespace Brindlecue::Splice::BackgroundThreads {

// A task pool whose threads run at low priority (a reference of the caller's).
GstTaskPool* newPool();
// Puts a bus's every new streaming task in `pool` (a GstTaskPool*, held by the handler), while
// messages go on as before; set before the pipeline leaves NULL.
void adoptTasks(GstBus* bus, GstTaskPool* pool);

} // namespace Brindlecue::Splice::BackgroundThreads
