#include "gstreamerengine.h"

namespace Brindlecue {

std::unique_ptr<MediaEngine> createMediaEngine() {
    return std::make_unique<Gst::GStreamerEngine>();
}

namespace Gst {

namespace {
constexpr qint64 StalePrerollMs = 20;
}

GStreamerEngine::GStreamerEngine() {
    gst_init(nullptr, nullptr);
}

GStreamerEngine::~GStreamerEngine() = default;

bool GStreamerEngine::open(const QString& path) {
    if (m_prepared && m_prepared->path() != path) {
        m_prepared.reset();
    }
    if (m_prepared) {
        // Made ready again while the playing file still sounds, so the switch is short.
        QElapsedTimer took;
        took.start();
        if (!m_prepared->prerollAgain()) {
            m_prepared.reset();
        }
        m_switchLead = 0.75 * m_switchLead + 0.25 * static_cast<double>(took.nsecsElapsed()) / 1e9;
    }
    if (m_chain) {
        // Silent at once; brought down only after the next file sounds.
        gst_element_set_state(m_chain->playbin(), GST_STATE_PAUSED);
        m_retired = std::move(m_chain);
    }
    m_rate = 1.0;
    m_stopped = false;
    m_atEnd = false;
    m_hasRun = false;
    m_chain = m_prepared ? std::move(m_prepared) : PlaybinChain::open(path);
    if (!m_chain) {
        m_retired.reset();
        return false;
    }
    return true;
}

void GStreamerEngine::prepare(const QString& path) {
    if (m_prepared && m_prepared->path() == path) {
        return;
    }
    m_prepared = PlaybinChain::open(path);
}

double GStreamerEngine::switchLead(const QString& path) const {
    return m_prepared && m_prepared->path() == path ? m_switchLead : 0.0;
}

void GStreamerEngine::close() {
    m_retired.reset();
    m_prepared.reset();
    m_chain.reset();
    m_rate = 1.0;
    m_stopped = false;
    m_atEnd = false;
    m_hasRun = false;
}

std::optional<double> GStreamerEngine::duration() const {
    return m_chain ? m_chain->duration() : std::nullopt;
}

void GStreamerEngine::prerollAgainIfStale() {
    if (m_hasRun || m_chain->sinceReady().elapsed() < StalePrerollMs) {
        return;
    }
    gint64 at = 0;
    const bool known = gst_element_query_position(playbin(), GST_FORMAT_TIME, &at);
    m_chain->prerollAgain();
    // Back to where it was, at the rate it had (both are lost by prerolling again).
    if (known && (at > 0 || m_rate != 1.0)) {
        seekTo(m_rate, at);
    }
}

bool GStreamerEngine::play() {
    if (!m_chain) {
        return false;
    }
    prerollAgainIfStale();
    m_hasRun = true;
    m_stopped = false;
    const bool started = gst_element_set_state(playbin(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    m_retired.reset();
    return started;
}

bool GStreamerEngine::pause() {
    if (!m_chain) {
        return false;
    }
    m_stopped = false;
    return gst_element_set_state(playbin(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool GStreamerEngine::stop() {
    if (!pause()) {
        return false;
    }
    m_stopped = true;
    return true;
}

MediaEngine::State GStreamerEngine::state() const {
    if (!m_chain) {
        return State::Stopped;
    }
    GstState current = GST_STATE_NULL;
    GstState pending = GST_STATE_VOID_PENDING;
    if (gst_element_get_state(playbin(), &current, &pending, 0) == GST_STATE_CHANGE_FAILURE) {
        return State::Stopped;
    }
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
    if (!m_chain) {
        return;
    }
    while (MessagePtr message{gst_bus_pop(m_chain->bus())}) {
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
    if (!m_chain) {
        return std::nullopt;
    }
    if (atEnd() && m_chain->duration()) {
        return m_chain->duration();
    }
    gint64 at = 0;
    if (!gst_element_query_position(playbin(), GST_FORMAT_TIME, &at)) {
        return std::nullopt;
    }
    return toSeconds(at);
}

bool GStreamerEngine::seekTo(double rate, gint64 nanoseconds) {
    const bool done =
        gst_element_seek(playbin(), rate, GST_FORMAT_TIME,
                         static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                         GST_SEEK_TYPE_SET, nanoseconds, GST_SEEK_TYPE_NONE, -1);
    // A flushing seek completes asynchronously: wait until the new position is ready.
    return done && m_chain->waitForState();
}

bool GStreamerEngine::seek(double seconds) {
    if (!m_chain) {
        return false;
    }
    drainBus();
    m_atEnd = false;
    return seekTo(m_rate, toNanoseconds(seconds));
}

std::optional<double> GStreamerEngine::rate() const {
    if (!m_chain) {
        return std::nullopt;
    }
    return m_rate;
}

bool GStreamerEngine::setRate(double rate) {
    if (!m_chain) {
        return false;
    }
    gint64 at = 0;
    gst_element_query_position(playbin(), GST_FORMAT_TIME, &at);
    if (!seekTo(rate, at)) {
        return false;
    }
    m_rate = rate;
    return true;
}

std::optional<double> GStreamerEngine::volume() const {
    if (!m_chain) {
        return std::nullopt;
    }
    gdouble linear = 0;
    g_object_get(playbin(), "volume", &linear, nullptr);
    return linear;
}

bool GStreamerEngine::setVolume(double linear) {
    if (!m_chain) {
        return false;
    }
    g_object_set(playbin(), "volume", linear, nullptr);
    return true;
}

std::optional<double> GStreamerEngine::balance() const {
    if (!m_chain) {
        return std::nullopt;
    }
    gfloat value = 0;
    g_object_get(m_chain->panorama(), "panorama", &value, nullptr);
    return value;
}

bool GStreamerEngine::setBalance(double balance) {
    if (!m_chain) {
        return false;
    }
    g_object_set(m_chain->panorama(), "panorama", static_cast<gfloat>(balance), nullptr);
    return true;
}

std::pair<int, int> GStreamerEngine::videoSize() const {
    if (!m_chain || !m_chain->hasVideo()) {
        return {0, 0};
    }
    GstPad* rawPad = nullptr;
    g_signal_emit_by_name(playbin(), "get-video-pad", 0, &rawPad);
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
