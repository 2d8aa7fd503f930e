#include "playbinchain.h"

#include "audiooutput.h"
#include "lengthprobe.h"

#include <QFile>

namespace Brindlecue::Gst {

namespace {

// playbin's flags: audio, and volume inside the pipeline (so a sound server does not
// keep a per-stream level of its own between files). No video window, no subtitles.
constexpr guint PlayAudio = 0x2;
constexpr guint SoftVolume = 0x10;

constexpr GstClockTime StateLimit = 10 * GST_SECOND;
constexpr GstClockTime LateErrorWait = 100 * GST_MSECOND;

} // namespace

std::unique_ptr<PlaybinChain> PlaybinChain::open(const QString& path) {
    auto chain = std::make_unique<PlaybinChain>();
    chain->m_path = path;
    const QByteArray localFileName = QFile::encodeName(path);
    if (!chain->build(localFileName) || !chain->preroll(localFileName)) {
        return nullptr;
    }
    return chain;
}

bool PlaybinChain::build(const QByteArray& localFileName) {
    m_playbin = adoptPipeline(gst_element_factory_make("playbin", nullptr));
    m_panorama = adoptElement(gst_element_factory_make("audiopanorama", nullptr));
    m_sink = AudioOutput::make();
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

bool PlaybinChain::preroll(const QByteArray& localFileName) {
    const GstStateChangeReturn change = gst_element_set_state(m_playbin.get(), GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_FAILURE || !waitForState()) {
        // A file that is not media posts its error just after the change fails.
        const MessagePtr late(gst_bus_timed_pop_filtered(m_bus.get(), LateErrorWait, GST_MESSAGE_ERROR));
        return false;
    }
    gint64 length = 0;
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
    m_sinceReady.start();
    return true;
}

bool PlaybinChain::prerollAgain() {
    gst_element_set_state(m_playbin.get(), GST_STATE_READY);
    const bool ready = gst_element_set_state(m_playbin.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
                       waitForState();
    m_sinceReady.start();
    return ready;
}

bool PlaybinChain::waitForState() const {
    return gst_element_get_state(m_playbin.get(), nullptr, nullptr, StateLimit) != GST_STATE_CHANGE_FAILURE;
}

} // namespace Brindlecue::Gst
