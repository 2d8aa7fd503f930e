#include "output.h"

#include <chrono>
#include <mutex>
#include <thread>

#include <gst/audio/gstaudiobasesink.h>
#include <gst/base/gstbasesink.h>

#include <QLoggingCategory>

#include "audiooutput.h"
#include "introcut.h"

namespace Brindlecue::Splice {

namespace {

Q_LOGGING_CATEGORY(lcOutput, "brindlecue.engine.output", QtWarningMsg)

// Each chunk the splicer makes: 10 ms.
constexpr qint64 ChunkFrames = OutputRate / 100;
constexpr guint64 ChunkBytes = ChunkFrames * Channels * sizeof(float);
// The buffer of a sink whose held frames can be overwritten (a sound server's, a sound
// card's): long enough that a sound server or a busy machine that keeps the program waiting
// for a while does not run it dry. Other sinks: short, so a command is heard soon.
constexpr gint64 RewindableBufferUs = 200000;
constexpr gint64 ShortBufferUs = 40000;
// The size of each write into the sink's buffer (microseconds).
constexpr gint64 SinkWriteUs = 10000;
// A sink that does not keep time (a file) is held this far ahead of the clock at most.
constexpr auto MostAhead = std::chrono::milliseconds(150);
constexpr auto PaceStep = std::chrono::milliseconds(10);

// Whether every sink inside `bin` plays in time with the clock (a file sink does not).
bool keepsTime(GstBin* bin) {
    GstIterator* elements = gst_bin_iterate_recurse(bin);
    GValue item = G_VALUE_INIT;
    bool all = true;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (GST_IS_BASE_SINK(element) && !gst_base_sink_get_sync(GST_BASE_SINK(element))) {
            all = false;
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return all;
}

} // namespace

Output::Opened Output::open(const QByteArray& sinkDescription, std::shared_ptr<Splicer> splicer,
                            Failed failed, int limitMs) {
    std::unique_ptr<Output> output(new Output);
    output->m_splicer = std::move(splicer);
    output->m_failed = std::move(failed);
    QString why;
    if (!output->build(sinkDescription, why)) {
        return {nullptr, why};
    }
    // Opening the device (connecting to the sound server) happens on the way to READY.
    GstStateChangeReturn state = gst_element_set_state(output->m_pipeline.get(), GST_STATE_READY);
    if (state == GST_STATE_CHANGE_ASYNC) {
        state = gst_element_get_state(output->m_pipeline.get(), nullptr, nullptr,
                                      static_cast<GstClockTime>(limitMs) * GST_MSECOND);
    }
    if (state == GST_STATE_CHANGE_FAILURE || state == GST_STATE_CHANGE_ASYNC) {
        const QString posted = output->lastError();
        return {nullptr, !posted.isEmpty() ? posted
                         : state == GST_STATE_CHANGE_ASYNC
                             ? QStringLiteral("the sound output did not answer in time")
                             : QStringLiteral("the sound output could not be opened")};
    }
    if (AudioOutput::isSilentFallback(output->m_sink.get())) {
        return {nullptr, QStringLiteral("no sound server or sound device was found")};
    }
    output->m_paced = !keepsTime(GST_BIN(output->m_pipeline.get()));
    return {std::move(output), {}};
}

std::unique_ptr<Output> Output::silentClock(std::shared_ptr<Splicer> splicer) {
    std::unique_ptr<Output> output(new Output);
    output->m_splicer = std::move(splicer);
    output->m_silent = true;
    QString why;
    if (!output->build(QByteArrayLiteral("fakesink sync=true"), why)) {
        return nullptr;
    }
    gst_element_set_state(output->m_pipeline.get(), GST_STATE_READY);
    return output;
}

Output::~Output() {
    m_closing = true;
    m_pipeline.reset();
}

void Output::start() {
    m_started = true;
    gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING);
}

QString Output::lastError() const {
    const std::lock_guard lock(m_errorMutex);
    return m_lastError;
}

GstBusSyncReply Output::busMessage(GstBus*, GstMessage* message, gpointer self) {
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) {
        return GST_BUS_DROP; // nobody reads the bus: nothing piles up on it
    }
    auto* output = static_cast<Output*>(self);
    GError* rawError = nullptr;
    gst_message_parse_error(message, &rawError, nullptr);
    const Gst::ErrorPtr error(rawError);
    const QString why = error ? QString::fromUtf8(error->message) : QStringLiteral("the sound output failed");
    {
        const std::lock_guard lock(output->m_errorMutex);
        if (output->m_lastError.isEmpty()) {
            output->m_lastError = why;
        }
    }
    qCWarning(lcOutput) << "the output failed:" << why;
    if (output->m_started && !output->m_closing && !output->m_toldFailure.exchange(true) &&
        output->m_failed) {
        output->m_failed(why);
    }
    return GST_BUS_DROP;
}

bool Output::build(const QByteArray& sinkDescription, QString& why) {
    m_pipeline = Gst::adoptPipeline(gst_pipeline_new("brindlecue-output"));
    m_source = Gst::adoptElement(gst_element_factory_make("appsrc", nullptr));
    m_volume = Gst::adoptElement(gst_element_factory_make("volume", nullptr));
    m_panorama = Gst::adoptElement(gst_element_factory_make("audiopanorama", nullptr));
    m_sink = AudioOutput::make(sinkDescription, why);
    if (!m_pipeline || !m_source || !m_volume || !m_panorama || !m_sink) {
        if (why.isEmpty()) {
            why = QStringLiteral("the sound output could not be built");
        }
        return false;
    }
    const Gst::CapsPtr caps(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout",
                                                G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, OutputRate,
                                                "channels", G_TYPE_INT, Channels, nullptr));
    g_object_set(m_source.get(), "caps", caps.get(), "format", GST_FORMAT_TIME, "is-live", FALSE, "max-bytes",
                 static_cast<guint64>(2 * ChunkBytes), "block", FALSE, nullptr);
    gst_util_set_object_arg(G_OBJECT(m_panorama.get()), "method", "simple");
    g_signal_connect(m_pipeline.get(), "deep-element-added", G_CALLBACK(&Output::elementAdded), this);
    gst_bin_add_many(GST_BIN(m_pipeline.get()), GST_ELEMENT(gst_object_ref(m_source.get())),
                     GST_ELEMENT(gst_object_ref(m_volume.get())),
                     GST_ELEMENT(gst_object_ref(m_panorama.get())), GST_ELEMENT(gst_object_ref(m_sink.get())),
                     nullptr);
    if (!gst_element_link_many(m_source.get(), m_volume.get(), m_panorama.get(), m_sink.get(), nullptr)) {
        why = QStringLiteral("the sound output could not be linked");
        return false;
    }
    const Gst::BusPtr bus(gst_element_get_bus(m_pipeline.get()));
    gst_bus_set_sync_handler(bus.get(), &Output::busMessage, this, nullptr);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &Output::needData;
    gst_app_src_set_callbacks(GST_APP_SRC(m_source.get()), &callbacks, this, nullptr);
    return true;
}

void Output::elementAdded(GstBin*, GstBin*, GstElement* element, gpointer self) {
    // The sink autoaudiosink chooses (or one inside the chosen pipeline).
    if (GST_IS_AUDIO_BASE_SINK(element)) {
        // Each chunk is placed by its time stamp at once, not after a wait for more that
        // agrees with it: a chunk stamped earlier than the last is a rewind, meant as such.
        g_object_set(element, "buffer-time", RewindableBufferUs, "latency-time", SinkWriteUs,
                     "alignment-threshold", static_cast<guint64>(GST_MSECOND), "discont-wait", guint64{0},
                     nullptr);
        static_cast<Output*>(self)->m_rewindable = true;
        return;
    }
    GObjectClass* type = G_OBJECT_GET_CLASS(element);
    if (g_object_class_find_property(type, "buffer-time") &&
        g_object_class_find_property(type, "latency-time")) {
        g_object_set(element, "buffer-time", ShortBufferUs, "latency-time", SinkWriteUs, nullptr);
    }
}

void Output::pace(qint64 outFrame) {
    if (!m_paced) {
        return; // the sink itself waits for the clock
    }
    using Clock = std::chrono::steady_clock;
    const auto at = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(outFrame) / OutputRate));
    if (m_paceStartNs < 0) {
        m_paceStartNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>((Clock::now() - at).time_since_epoch())
                .count();
    }
    const Clock::time_point start{std::chrono::nanoseconds(m_paceStartNs.load())};
    while (!m_closing && at - (Clock::now() - start) > MostAhead) {
        std::this_thread::sleep_for(PaceStep);
    }
}

void Output::needData(GstAppSrc* source, guint, gpointer self) {
    auto* output = static_cast<Output*>(self);
    if (output->m_closing || !output->m_started) {
        return;
    }
    if (output->m_nextFrame >= 0) {
        output->pace(output->m_nextFrame - output->m_base);
    }
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, ChunkBytes, nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return;
    }
    const qint64 first = output->m_splicer->produce(reinterpret_cast<float*>(map.data), ChunkFrames);
    gst_buffer_unmap(buffer, &map);
    if (output->m_base < 0) {
        output->m_base = first;
    }
    if (output->m_nextFrame >= 0 && first != output->m_nextFrame) {
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT); // the splicer went back
    }
    output->m_nextFrame = first + ChunkFrames;
    output->m_handedEnd = output->m_nextFrame;
    const auto local = static_cast<guint64>(first - output->m_base);
    // Rounded up, so that the sink's way back from time to frame lands on this very frame.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale_int_ceil(local, GST_SECOND, OutputRate);
    GST_BUFFER_DURATION(buffer) =
        gst_util_uint64_scale_int_ceil(local + ChunkFrames, GST_SECOND, OutputRate) - GST_BUFFER_PTS(buffer);
    gst_app_src_push_buffer(source, buffer);
}

std::optional<qint64> Output::heardFrame() const {
    const qint64 base = m_base;
    if (m_paced) {
        // A sink that does not keep time (a file) is heard at the pace it is fed at, and never
        // past what it was given: its own position is only what it has written.
        const qint64 startNs = m_paceStartNs;
        const qint64 handed = m_handedEnd;
        if (base < 0 || startNs < 0 || handed < 0) {
            return std::nullopt;
        }
        const qint64 nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
        const auto elapsed = static_cast<qint64>(gst_util_uint64_scale_int(
            static_cast<guint64>(std::max<qint64>(0, nowNs - startNs)), OutputRate, GST_SECOND));
        return std::min(base + elapsed, handed);
    }
    gint64 at = 0;
    if (base < 0 || !gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &at) || at < 0) {
        return std::nullopt;
    }
    return base +
           static_cast<qint64>(gst_util_uint64_scale_int(static_cast<guint64>(at), OutputRate, GST_SECOND));
}
void Output::setVolume(double linear) {
    g_object_set(m_volume.get(), "volume", linear, nullptr);
}

void Output::setBalance(double balance) {
    g_object_set(m_panorama.get(), "panorama", static_cast<gfloat>(balance), nullptr);
}

} // namespace Brindlecue::Splice
