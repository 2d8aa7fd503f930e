#include "output.h"

#include <chrono>
#include <mutex>
#include <thread>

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
// The size of each write into the sink's buffer (microseconds).
constexpr gint64 SinkWriteUs = 5000;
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
                            Failed failed, Starved starved, qint64 bufferUs, int limitMs) {
    std::unique_ptr<Output> output(new Output);
    output->m_splicer = std::move(splicer);
    output->m_failed = std::move(failed);
    output->m_starved = std::move(starved);
    output->m_bufferUs = bufferUs;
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
    // The sink autoaudiosink chooses (or one inside the chosen pipeline): a short buffer, so
    // that what is heard follows what the splicer makes closely.
    GObjectClass* type = G_OBJECT_GET_CLASS(element);
    const auto bufferUs = static_cast<gint64>(static_cast<Output*>(self)->m_bufferUs);
    if (bufferUs > 0 && g_object_class_find_property(type, "buffer-time") &&
        g_object_class_find_property(type, "latency-time")) {
        g_object_set(element, "buffer-time", bufferUs, "latency-time", SinkWriteUs, nullptr);
    }
}

void Output::pace(qint64 outFrame) {
    if (!m_paced) {
        return; // the sink itself waits for the clock
    }
    using Clock = std::chrono::steady_clock;
    const auto at = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(outFrame) / OutputRate));
    if (!m_paceStart) {
        m_paceStart = Clock::now() - at;
    }
    while (!m_closing && at - (Clock::now() - *m_paceStart) > MostAhead) {
        std::this_thread::sleep_for(PaceStep);
    }
}

void Output::watchForStarving() {
    const auto now = std::chrono::steady_clock::now();
    // Past the first buffer's worth (the sink fills at once when it starts), a gap between two
    // asks of more than half the buffer means it ran low.
    const bool steady = m_outFrame * 1000000 / OutputRate > 2 * m_bufferUs;
    if (steady && m_lastAsked && !m_toldStarved && m_starved &&
        now - *m_lastAsked > std::chrono::microseconds(m_bufferUs / 2)) {
        m_toldStarved = true;
        m_starved();
    }
    m_lastAsked = now;
}

void Output::needData(GstAppSrc* source, guint, gpointer self) {
    auto* output = static_cast<Output*>(self);
    if (output->m_closing || !output->m_started) {
        return;
    }
    output->watchForStarving();
    output->pace(output->m_outFrame);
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
    GST_BUFFER_PTS(buffer) =
        gst_util_uint64_scale_int(static_cast<guint64>(output->m_outFrame), GST_SECOND, OutputRate);
    output->m_outFrame += ChunkFrames;
    GST_BUFFER_DURATION(buffer) =
        gst_util_uint64_scale_int(static_cast<guint64>(output->m_outFrame), GST_SECOND, OutputRate) -
        GST_BUFFER_PTS(buffer);
    gst_app_src_push_buffer(source, buffer);
}

std::optional<qint64> Output::heardFrame() const {
    const qint64 base = m_base;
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
