/*
 * Runs a parse-only pipeline (file source, parsebin, unsynchronised fakesink) to end of stream,
 * then reads the length from it. The pipeline owner sets it to NULL on every return path, and the
 * wait on the bus is bounded by the deadline.
 */
#include "lengthprobe.h"

#include <algorithm>

#include "engine/gstreamer/gstpointers.h"

namespace Brindlecue::Splice {

namespace {

// Only a successful time query above zero counts; zero or a failure gives nullopt, so the caller
// can try the next query.
std::optional<double> queried(GstElement* element, bool (*query)(GstElement*, GstFormat, gint64*)) {
    gint64 value = 0;
    if (query(element, GST_FORMAT_TIME, &value) && value > 0) {
        return Gst::toSeconds(value);
    }
    return std::nullopt;
}

bool queryDuration(GstElement* element, GstFormat format, gint64* value) {
    return gst_element_query_duration(element, format, value);
}

bool queryPosition(GstElement* element, GstFormat format, gint64* value) {
    return gst_element_query_position(element, format, value);
}

} // namespace

std::optional<double> parsedLength(const QByteArray& localFileName, QDeadlineTimer deadline) {
    GError* rawError = nullptr;
    Gst::PipelinePtr pipeline = Gst::adoptPipeline(
        gst_parse_launch("filesrc name=source ! parsebin ! fakesink name=sink sync=false", &rawError));
    const Gst::ErrorPtr error(rawError);
    if (!pipeline || error) {
        return std::nullopt;
    }
    // The path is set as a property, never written into the pipeline description.
    const Gst::ElementPtr source(gst_bin_get_by_name(GST_BIN(pipeline.get()), "source"));
    const Gst::ElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    g_object_set(source.get(), "location", localFileName.constData(), nullptr);
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        return std::nullopt;
    }
    const Gst::BusPtr bus(gst_element_get_bus(pipeline.get()));
    // An expired deadline waits zero nanoseconds, so the pop only sees messages already posted; a
    // forever deadline waits without limit.
    const GstClockTime left =
        deadline.isForever() ? GST_CLOCK_TIME_NONE
                             : static_cast<GstClockTime>(std::max<qint64>(0, deadline.remainingTimeNSecs()));
    const Gst::MessagePtr message(gst_bus_timed_pop_filtered(
        bus.get(), left, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    // A timeout (no message) or an error ends with no length.
    if (!message || GST_MESSAGE_TYPE(message.get()) != GST_MESSAGE_EOS) {
        return std::nullopt;
    }
    if (auto length = queried(pipeline.get(), queryDuration)) {
        return length;
    }
    // When the pipeline reports no duration, the sink's position after end of stream is used
    // instead.
    return queried(sink.get(), queryPosition);
}

} // namespace Brindlecue::Splice
