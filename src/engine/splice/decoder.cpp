#include "decoder.h"

#include <cstring>

#include <gst/app/gstappsink.h>

#include <QFile>
#include <QFileInfo>

#include "backgroundthreads.h"
#include "introcut.h"
#include "lengthprobe.h"

namespace Brindlecue::Splice {

namespace {

// How long the appsink may run ahead of its reader (blocks of about 26 ms for MP3).
constexpr guint BlocksAhead = 24;
// How often waiting for the preroll looks at the bus for an error.
constexpr GstClockTime StateStep = 20 * GST_MSECOND;
constexpr GstClockTime LateErrorWait = 100 * GST_MSECOND;

QString timedOut() {
    return QStringLiteral("The file was not ready in time.");
}

// What decodebin's autoplug-select answers (its enumeration is not in an installed header).
constexpr gint AutoplugTry = 0;
constexpr gint AutoplugSkip = 2;

// For a decoding nobody waits on, the quicker of the MP3 decoders there are: mpg123 decodes a
// song in about 40 % of the time libav's decoder takes. (The sound keeps the decoder it has:
// its frames are laid out to the sample, and the decoders may differ in where a file begins.)
gint preferQuickMp3(GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer) {
    const gchar* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    if (name == nullptr || !g_str_has_prefix(name, "avdec_mp3")) {
        return AutoplugTry;
    }
    const Gst::ObjectPtr<GstElementFactory> quick(gst_element_factory_find("mpg123audiodec"));
    return quick ? AutoplugSkip : AutoplugTry;
}

GstClockTime nanosecondsFor(qint64 frame) {
    return gst_util_uint64_scale_int(static_cast<guint64>(std::max<qint64>(0, frame)), GST_SECOND,
                                     OutputRate);
}

} // namespace

Decoder::~Decoder() {
    // Nothing waits in the blocks' take() any more, and the pipeline comes down before any of
    // the elements its streaming threads use (a late pad-added reads m_convert) is let go of.
    if (m_blocks) {
        m_blocks->close();
    }
    if (m_pipeline) {
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    }
}

Decoder::Opened Decoder::open(const QString& path, QDeadlineTimer deadline, Threads threads) {
    using Failure = MediaEngine::Failure;
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists() || file.isDir() || file.fileName().startsWith(QLatin1Char('.'))) {
        return {nullptr, Failure::Missing, QStringLiteral("There is no file to play at this path.")};
    }
    std::unique_ptr<Decoder> decoder(new Decoder);
    if (!decoder->build(path, threads)) {
        return {nullptr, Failure::Unplayable,
                QStringLiteral("The decoder could not be built for this file.")};
    }
    // A source that never answers (a stalled mount, a FIFO) keeps this call from returning;
    // the engine stops waiting for it at its time limit.
    if (gst_element_set_state(decoder->m_pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        const QString why = decoder->postedError();
        return {nullptr, Failure::Unplayable,
                why.isEmpty() ? QStringLiteral("The file cannot be read.") : why};
    }
    while (true) {
        const GstStateChangeReturn state =
            gst_element_get_state(decoder->m_pipeline.get(), nullptr, nullptr, StateStep);
        if (state == GST_STATE_CHANGE_SUCCESS || state == GST_STATE_CHANGE_NO_PREROLL) {
            break;
        }
        if (state == GST_STATE_CHANGE_FAILURE || decoder->failed()) {
            const QString why = decoder->postedError();
            return {nullptr, Failure::Unplayable,
                    decoder->m_noAudio ? QStringLiteral("The file has no sound.")
                    : why.isEmpty()    ? QStringLiteral("The file is no media that can be played.")
                                       : why};
        }
        if (deadline.hasExpired()) {
            return {nullptr, Failure::TimedOut, timedOut()};
        }
    }
    gint64 length = 0;
    if (gst_element_query_duration(decoder->m_pipeline.get(), GST_FORMAT_TIME, &length) && length > 0) {
        decoder->m_durationFrames = framesFor(Gst::toSeconds(length));
    } else if (const auto parsed = parsedLength(QFile::encodeName(path), deadline)) {
        decoder->m_durationFrames = framesFor(*parsed);
    }
    if (deadline.hasExpired()) {
        return {nullptr, Failure::TimedOut, timedOut()};
    }
    return {std::move(decoder), Failure::Unplayable, {}};
}

bool Decoder::build(const QString& path, Threads threads) {
    m_pipeline = Gst::adoptPipeline(gst_pipeline_new(nullptr));
    Gst::ElementPtr source = Gst::adoptElement(gst_element_factory_make("uridecodebin", nullptr));
    m_convert = Gst::adoptElement(gst_element_factory_make("audioconvert", nullptr));
    Gst::ElementPtr resample = Gst::adoptElement(gst_element_factory_make("audioresample", nullptr));
    m_sink = Gst::adoptElement(gst_element_factory_make("appsink", nullptr));
    if (!m_pipeline || !source || !m_convert || !resample || !m_sink) {
        return false;
    }
    GError* rawError = nullptr;
    const Gst::CharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &rawError));
    const Gst::ErrorPtr error(rawError);
    if (!uri) {
        return false;
    }
    // Only sound is decoded; a picture stream stops at its parser and is thrown away.
    const Gst::CapsPtr decoded(gst_caps_from_string("audio/x-raw"));
    g_object_set(source.get(), "uri", uri.get(), "caps", decoded.get(), nullptr);
    const Gst::CapsPtr wanted(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout",
                                                  G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT,
                                                  OutputRate, "channels", G_TYPE_INT, Channels, nullptr));
    g_object_set(m_sink.get(), "caps", wanted.get(), "sync", FALSE, "max-buffers", BlocksAhead, "drop", FALSE,
                 "enable-last-sample", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline.get()), GST_ELEMENT(gst_object_ref(source.get())),
                     GST_ELEMENT(gst_object_ref(m_convert.get())),
                     GST_ELEMENT(gst_object_ref(resample.get())), GST_ELEMENT(gst_object_ref(m_sink.get())),
                     nullptr);
    if (!gst_element_link_many(m_convert.get(), resample.get(), m_sink.get(), nullptr)) {
        return false;
    }
    g_signal_connect(source.get(), "pad-added", G_CALLBACK(&Decoder::padAdded), this);
    g_signal_connect(source.get(), "no-more-pads", G_CALLBACK(&Decoder::noMorePads), this);
    m_bus.reset(gst_element_get_bus(m_pipeline.get()));
    if (threads == Threads::Background) {
        g_signal_connect(source.get(), "autoplug-select", G_CALLBACK(&preferQuickMp3), nullptr);
        m_pool.reset(BackgroundThreads::newPool());
        BackgroundThreads::adoptTasks(m_bus.get(), m_pool.get());
    }
    return true;
}

void Decoder::padAdded(GstElement*, GstPad* pad, gpointer self) {
    auto* decoder = static_cast<Decoder*>(self);
    Gst::CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps) {
        caps.reset(gst_pad_query_caps(pad, nullptr));
    }
    const GstStructure* structure =
        caps && gst_caps_get_size(caps.get()) > 0 ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    const gchar* name = structure ? gst_structure_get_name(structure) : "";
    if (g_str_has_prefix(name, "audio/x-raw") && !decoder->m_audioLinked.exchange(true)) {
        const Gst::PadPtr input(gst_element_get_static_pad(decoder->m_convert.get(), "sink"));
        if (gst_pad_link(pad, input.get()) != GST_PAD_LINK_OK) {
            decoder->m_noAudio = true;
        }
        return;
    }
    if (g_str_has_prefix(name, "video/")) {
        int width = 0;
        int height = 0;
        gst_structure_get_int(structure, "width", &width);
        gst_structure_get_int(structure, "height", &height);
        decoder->m_videoHeight = height;
        decoder->m_videoWidth = width;
    }
    // Every other stream is let run into a sink of its own, so it never holds the file back.
    GstElement* drain = gst_element_factory_make("fakesink", nullptr);
    g_object_set(drain, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(decoder->m_pipeline.get()), drain);
    const Gst::PadPtr input(gst_element_get_static_pad(drain, "sink"));
    gst_pad_link(pad, input.get());
    gst_element_sync_state_with_parent(drain);
}

void Decoder::noMorePads(GstElement*, gpointer self) {
    auto* decoder = static_cast<Decoder*>(self);
    if (!decoder->m_audioLinked) {
        decoder->m_noAudio = true;
    }
}

bool Decoder::failed() const {
    if (m_noAudio) {
        return true;
    }
    const Gst::MessagePtr message(gst_bus_pop_filtered(m_bus.get(), GST_MESSAGE_ERROR));
    if (message) {
        // Put back for postedError to read.
        gst_bus_post(m_bus.get(), gst_message_ref(message.get()));
        return true;
    }
    return false;
}

QString Decoder::postedError() const {
    const Gst::MessagePtr message(gst_bus_timed_pop_filtered(m_bus.get(), LateErrorWait, GST_MESSAGE_ERROR));
    if (!message) {
        return {};
    }
    GError* rawError = nullptr;
    gst_message_parse_error(message.get(), &rawError, nullptr);
    const Gst::ErrorPtr error(rawError);
    return error ? QString::fromUtf8(error->message) : QString();
}

bool Decoder::run() {
    return gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool Decoder::seek(qint64 frame, QDeadlineTimer deadline) {
    GstEvent* event = gst_event_new_seek(
        1.0, GST_FORMAT_TIME, static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
        GST_SEEK_TYPE_SET, static_cast<gint64>(nanosecondsFor(frame)), GST_SEEK_TYPE_NONE, 0);
    if (m_blocks) {
        // The flush this seek makes carries its number: blocks before that flush are stale.
        m_blocks->moving(gst_event_get_seqnum(event));
    }
    if (!gst_element_send_event(m_pipeline.get(), event)) {
        return false;
    }
    while (!deadline.hasExpired()) {
        const GstStateChangeReturn state =
            gst_element_get_state(m_pipeline.get(), nullptr, nullptr, StateStep);
        if (state != GST_STATE_CHANGE_ASYNC) {
            return state != GST_STATE_CHANGE_FAILURE;
        }
    }
    return false;
}

void Decoder::attach(std::shared_ptr<DecodedBlocks> blocks) {
    m_blocks = std::move(blocks);
    // Each callback holds the blocks for as long as the element may call it.
    auto held = [](const std::shared_ptr<DecodedBlocks>& blocks) {
        return static_cast<gpointer>(new std::shared_ptr<DecodedBlocks>(blocks));
    };
    auto release = [](gpointer data) { delete static_cast<std::shared_ptr<DecodedBlocks>*>(data); };
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Decoder::newSample;
    callbacks.eos = &Decoder::endOfStream;
    gst_app_sink_set_callbacks(GST_APP_SINK(m_sink.get()), &callbacks, held(m_blocks), release);
    const Gst::PadPtr input(gst_element_get_static_pad(m_sink.get(), "sink"));
    gst_pad_add_probe(input.get(), GST_PAD_PROBE_TYPE_EVENT_FLUSH, &Decoder::flushProbe, held(m_blocks),
                      release);
    // Errors now end the blocks; what else the pipeline says is of no use any more.
    gst_bus_set_sync_handler(m_bus.get(), &Decoder::busMessage, held(m_blocks), release);
}

GstFlowReturn Decoder::newSample(GstAppSink* sink, gpointer blocks) {
    GstSample* raw = gst_app_sink_try_pull_sample(sink, 0);
    if (raw == nullptr) {
        return GST_FLOW_OK;
    }
    const std::unique_ptr<GstSample, void (*)(GstSample*)> sample(raw,
                                                                  [](GstSample* s) { gst_sample_unref(s); });
    GstBuffer* buffer = gst_sample_get_buffer(raw);
    GstMapInfo map;
    if (buffer == nullptr || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return GST_FLOW_OK;
    }
    std::vector<float> samples(map.size / sizeof(float));
    std::memcpy(samples.data(), map.data, samples.size() * sizeof(float));
    gst_buffer_unmap(buffer, &map);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const qint64 frame =
        GST_CLOCK_TIME_IS_VALID(pts)
            ? static_cast<qint64>(gst_util_uint64_scale_int_round(pts, OutputRate, GST_SECOND))
            : -1;
    (*static_cast<std::shared_ptr<DecodedBlocks>*>(blocks))->take(frame, std::move(samples));
    return GST_FLOW_OK;
}

void Decoder::endOfStream(GstAppSink*, gpointer blocks) {
    (*static_cast<std::shared_ptr<DecodedBlocks>*>(blocks))->ended();
}

GstPadProbeReturn Decoder::flushProbe(GstPad*, GstPadProbeInfo* info, gpointer blocks) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event != nullptr && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        (*static_cast<std::shared_ptr<DecodedBlocks>*>(blocks))->flushed(gst_event_get_seqnum(event));
    }
    return GST_PAD_PROBE_OK;
}

GstBusSyncReply Decoder::busMessage(GstBus*, GstMessage* message, gpointer blocks) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        (*static_cast<std::shared_ptr<DecodedBlocks>*>(blocks))->ended();
    }
    return GST_BUS_DROP;
}

} // namespace Brindlecue::Splice
