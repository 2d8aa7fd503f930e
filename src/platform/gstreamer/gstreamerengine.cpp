/*
 * Plays one media file through a GStreamer playbin that carries a panorama filter for balance and
 * its own audio sink. Opening builds the pipeline, prerolls it to paused, and reads the duration
 * and stream counts. Later calls change the pipeline's state, seek with flushes, and read bus
 * messages to learn when the file ended. Flags kept beside the pipeline (stopped, at end, has run,
 * rate) hold what GStreamer's states do not tell, and close clears them all.
 */
#include "gstreamerengine.h"

#include "audiooutput.h"
#include "lengthprobe.h"

#include <QFile>

namespace Brindlecue {

std::unique_ptr<MediaEngine> createMediaEngine() {
    return std::make_unique<Gst::GStreamerEngine>();
}

namespace Gst {

namespace {

// playbin's flags: audio, and volume inside the pipeline (so a sound server does not
// keep a per-stream level of its own between files). No video window, no subtitles.
constexpr guint PlayAudio = 0x2;
constexpr guint SoftVolume = 0x10;

// Bounds each wait for a state change or a flushing seek to settle.
constexpr GstClockTime StateLimit = 10 * GST_SECOND;
constexpr GstClockTime LateErrorWait = 100 * GST_MSECOND;
// A preroll older than this is redone before the first play.
constexpr qint64 StalePrerollMs = 200;

} // namespace

GStreamerEngine::GStreamerEngine() {
    gst_init(nullptr, nullptr);
}

GStreamerEngine::~GStreamerEngine() = default;

bool GStreamerEngine::open(const QString& path) {
    // Each open starts from a closed engine, so no pipeline or flag from the previous file carries
    // over.
    close();
    const QByteArray localFileName = QFile::encodeName(path);
    if (!build(localFileName)) {
        close();
        return false;
    }
    const GstStateChangeReturn change = gst_element_set_state(m_playbin.get(), GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_FAILURE || !waitForState()) {
        // A file that is not media posts its error just after the change fails.
        const MessagePtr late(gst_bus_timed_pop_filtered(m_bus.get(), LateErrorWait, GST_MESSAGE_ERROR));
        close();
        return false;
    }
    gint64 length = 0;
    // When the pipeline gives no positive length, parsedLength reads it from the file instead.
    if (gst_element_query_duration(m_playbin.get(), GST_FORMAT_TIME, &length) && length > 0) {
        m_duration = toSeconds(length);
    } else {
        m_duration = parsedLength(localFileName);
    }
    gint streams = 0;
    g_object_get(m_playbin.get(), "n-audio", &streams, nullptr);
    m_hasAudio = streams > 0;
    g_object_get(m_playbin.get(), "n-video", &streams, nullptr);
    m_hasVideo = streams > 0;
    m_silentOutput = AudioOutput::isSilentFallback(m_sink.get());
    // Preroll ends here; prerollAgainIfStale measures its age from this moment.
    m_sinceReady.start();
    return true;
}

bool GStreamerEngine::build(const QByteArray& localFileName) {
    m_playbin = adoptPipeline(gst_element_factory_make("playbin", nullptr));
    m_panorama = adoptElement(gst_element_factory_make("audiopanorama", nullptr));
    m_sink = AudioOutput::make();
    // If any element is missing the build fails, and open then closes, releasing those already
    // made.
    if (!m_playbin || !m_panorama || !m_sink) {
        return false;
    }
    GError* rawError = nullptr;
    const CharPtr uri(gst_filename_to_uri(localFileName.constData(), &rawError));
    const ErrorPtr error(rawError);
    if (!uri) {
        return false;
    }
    gst_util_set_object_arg(G_OBJECT(m_panorama.get()), "method", "simple");
    g_object_set(m_playbin.get(), "uri", uri.get(), "flags", PlayAudio | SoftVolume, "audio-filter",
                 m_panorama.get(), "audio-sink", m_sink.get(), nullptr);
    m_bus.reset(gst_element_get_bus(m_playbin.get()));
    return true;
}

void GStreamerEngine::close() {
    // Every member returns to its initial value, so isOpen is false and each query answers empty
    // or default until the next open.
    m_bus.reset();
    m_playbin.reset();
    m_panorama.reset();
    m_sink.reset();
    m_duration.reset();
    m_rate = 1.0;
    m_stopped = false;
    m_atEnd = false;
    m_hasRun = false;
    m_hasAudio = false;
    m_hasVideo = false;
    m_silentOutput = false;
}

bool GStreamerEngine::waitForState() {
    // Only a failure counts: a change still under way when StateLimit runs out returns true.
    return gst_element_get_state(m_playbin.get(), nullptr, nullptr, StateLimit) != GST_STATE_CHANGE_FAILURE;
}

void GStreamerEngine::prerollAgainIfStale() {
    // Runs only before the first play after open (m_hasRun stays set until close) and only when
    // preroll is at least 200 ms old; example: play 150 ms after open skips it, play 5 s after
    // open redoes it.
    if (m_hasRun || m_sinceReady.elapsed() < StalePrerollMs) {
        return;
    }
    gint64 at = 0;
    const bool known = gst_element_query_position(m_playbin.get(), GST_FORMAT_TIME, &at);
    // Going to ready and back to paused prerolls afresh; the position read first is sought back to
    // when it was past the start.
    gst_element_set_state(m_playbin.get(), GST_STATE_READY);
    gst_element_set_state(m_playbin.get(), GST_STATE_PAUSED);
    waitForState();
    if (known && at > 0) {
        seekTo(m_rate, at);
    }
}

bool GStreamerEngine::play() {
    if (!m_playbin) {
        return false;
    }
    prerollAgainIfStale();
    m_hasRun = true;
    m_stopped = false;
    return gst_element_set_state(m_playbin.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool GStreamerEngine::pause() {
    if (!m_playbin) {
        return false;
    }
    m_stopped = false;
    return gst_element_set_state(m_playbin.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool GStreamerEngine::stop() {
    if (!pause()) {
        return false;
    }
    // Stopped is a paused pipeline plus this flag; state() reports it, and play or pause clear it.
    m_stopped = true;
    return true;
}

MediaEngine::State GStreamerEngine::state() const {
    if (!m_playbin) {
        return State::Stopped;
    }
    GstState current = GST_STATE_NULL;
    GstState pending = GST_STATE_VOID_PENDING;
    if (gst_element_get_state(m_playbin.get(), &current, &pending, 0) == GST_STATE_CHANGE_FAILURE) {
        return State::Stopped;
    }
    // A change still pending counts as already reached, so a play in progress reads as Playing;
    // the zero timeout keeps this from blocking.
    const GstState target = pending != GST_STATE_VOID_PENDING ? pending : current;
    if (target == GST_STATE_PLAYING) {
        return State::Playing;
    }
    if (target == GST_STATE_PAUSED) {
        return m_stopped ? State::Stopped : State::Paused;
    }
    return State::Stopped;
}

void GStreamerEngine::drainBus() {
    if (!m_bus) {
        return;
    }
    // Pops every queued message without waiting; only end-of-stream and errors count, the rest are
    // discarded, and m_atEnd stays set until a seek or close clears it.
    while (MessagePtr message{gst_bus_pop(m_bus.get())}) {
        const GstMessageType type = GST_MESSAGE_TYPE(message.get());
        // An error while playing ends the file as its end would.
        if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
            m_atEnd = true;
        }
    }
}

bool GStreamerEngine::atEnd() {
    drainBus();
    return m_atEnd;
}

std::optional<double> GStreamerEngine::position() {
    if (!m_playbin) {
        return std::nullopt;
    }
    // At the end, position reports the full duration rather than where the stream stopped; with no
    // duration known it falls through to the query.
    if (atEnd() && m_duration) {
        return m_duration;
    }
    gint64 at = 0;
    if (!gst_element_query_position(m_playbin.get(), GST_FORMAT_TIME, &at)) {
        return std::nullopt;
    }
    return toSeconds(at);
}

bool GStreamerEngine::seekTo(double rate, gint64 nanoseconds) {
    // Sets only a new start, keeps playing at `rate`, and flushes queued data; the accurate flag
    // lands on the exact time rather than a nearby key frame.
    const bool done =
        gst_element_seek(m_playbin.get(), rate, GST_FORMAT_TIME,
                         static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                         GST_SEEK_TYPE_SET, nanoseconds, GST_SEEK_TYPE_NONE, -1);
    // A flushing seek completes asynchronously: wait until the new position is ready.
    return done && waitForState();
}

bool GStreamerEngine::seek(double seconds) {
    if (!m_playbin) {
        return false;
    }
    // The bus is emptied before m_atEnd is cleared, so an end posted before this seek cannot mark
    // the new position as the end.
    drainBus();
    m_atEnd = false;
    // A flushing seek prerolls afresh.
    m_sinceReady.start();
    return seekTo(m_rate, toNanoseconds(seconds));
}

std::optional<double> GStreamerEngine::rate() const {
    if (!m_playbin) {
        return std::nullopt;
    }
    return m_rate;
}

bool GStreamerEngine::setRate(double rate) {
    if (!m_playbin) {
        return false;
    }
    gint64 at = 0;
    gst_element_query_position(m_playbin.get(), GST_FORMAT_TIME, &at);
    // The rate changes through a seek to the current position; m_rate is updated only when that
    // seek succeeds.
    if (!seekTo(rate, at)) {
        return false;
    }
    m_rate = rate;
    return true;
}

std::optional<double> GStreamerEngine::volume() const {
    if (!m_playbin) {
        return std::nullopt;
    }
    gdouble linear = 0;
    g_object_get(m_playbin.get(), "volume", &linear, nullptr);
    return linear;
}

bool GStreamerEngine::setVolume(double linear) {
    if (!m_playbin) {
        return false;
    }
    g_object_set(m_playbin.get(), "volume", linear, nullptr);
    return true;
}

std::optional<double> GStreamerEngine::balance() const {
    if (!m_panorama) {
        return std::nullopt;
    }
    gfloat value = 0;
    g_object_get(m_panorama.get(), "panorama", &value, nullptr);
    return value;
}

bool GStreamerEngine::setBalance(double balance) {
    if (!m_panorama) {
        return false;
    }
    g_object_set(m_panorama.get(), "panorama", static_cast<gfloat>(balance), nullptr);
    return true;
}

std::pair<int, int> GStreamerEngine::videoSize() const {
    if (!m_playbin || !m_hasVideo) {
        return {0, 0};
    }
    GstPad* rawPad = nullptr;
    // Asks playbin for the pad of video stream 0; width and height come from the first structure
    // of its current caps, and 0 × 0 stands for anything missing.
    g_signal_emit_by_name(m_playbin.get(), "get-video-pad", 0, &rawPad);
    const PadPtr pad(rawPad);
    const CapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
    if (!caps || gst_caps_get_size(caps.get()) == 0) {
        return {0, 0};
    }
    const GstStructure* structure = gst_caps_get_structure(caps.get(), 0);
    gint width = 0;
    gint height = 0;
    gst_structure_get_int(structure, "width", &width);
    gst_structure_get_int(structure, "height", &height);
    return {width, height};
}

} // namespace Gst
} // namespace Brindlecue
