#pragma once
// Owning pointers for GStreamer and GLib objects: each frees its object the way the
// library wants, so no code path can leak or double-free one.

#include <cmath>
#include <memory>

#include <gst/gst.h>

namespace Brindlecue::Splice {

struct ObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
struct MessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};
// A pipeline is brought down to NULL before its last reference goes, as GStreamer requires.
struct PipelineRelease {
    void operator()(GstElement* pipeline) const {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};

template <class T> using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using ElementPtr = ObjectPtr<GstElement>;
using BusPtr = ObjectPtr<GstBus>;
using PadPtr = ObjectPtr<GstPad>;
using PipelinePtr = std::unique_ptr<GstElement, PipelineRelease>;
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using CharPtr = std::unique_ptr<gchar, Free>;

// Takes ownership of a newly made element (sinking its floating reference).
inline ElementPtr adoptElement(GstElement* element) {
    return ElementPtr(element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr);
}
inline PipelinePtr adoptPipeline(GstElement* element) {
    return PipelinePtr(element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr);
}

constexpr double toSeconds(gint64 nanoseconds) {
    return static_cast<double>(nanoseconds) / static_cast<double>(GST_SECOND);
}
inline gint64 toNanoseconds(double seconds) {
    return static_cast<gint64>(std::llround(seconds * static_cast<double>(GST_SECOND)));
}

} // namespace Brindlecue::Splice
