/*
 * Builds one audio playbin per file and drives it through preroll, seeks and play for the engine.
 * `open` checks the path, builds the playbin with an audiopanorama filter and the AudioOutput
 * sink, prerolls it to paused, learns its facts and, at a rate other than 1, seeks so it is ready
 * at that rate. Every waiting step spends the same QDeadlineTimer, and an expired deadline yields
 * `timedOut()`. `prerollAgain` takes a chain back to READY and prerolls it afresh. `m_sinceReady`
 * restarts at each readiness, so `msSinceReady` measures how long the chain has sat in preroll.
 */
#include "playbinchain.h"

#include <QFile>
#include <QFileInfo>

#include "audiooutput.h"
#include "lengthprobe.h"

namespace Brindlecue::Gst {

namespace {

// playbin's flags: audio, and volume inside the pipeline (so a sound server does not
// keep a per-stream level of its own between files). No video window, no subtitles.
constexpr guint PlayAudio = 0x2;
constexpr guint SoftVolume = 0x10;

// How long `postedError` waits on the bus for an error posted after a failed state change.
constexpr GstClockTime LateErrorWait = 100 * GST_MSECOND;

// `remainingTimeNSecs` gives -1 for a deadline that never expires, which becomes
// GST_CLOCK_TIME_NONE (wait without limit); an expired deadline gives 0, so the wait only polls.
GstClockTime remaining(QDeadlineTimer deadline) {
    const qint64 left = deadline.remainingTimeNSecs();
    return left < 0 ? GST_CLOCK_TIME_NONE : static_cast<GstClockTime>(left);
}

} // namespace

PlaybinChain::Opened PlaybinChain::timedOut() {
    return {nullptr, MediaEngine::Failure::TimedOut, QStringLiteral("The file was not ready in time.")};
}

PlaybinChain::Opened PlaybinChain::open(const QString& path, const OutputSettings& output,
                                        QDeadlineTimer deadline,
                                        const std::shared_ptr<ChainRetirement>& retirement) {
    using Failure = MediaEngine::Failure;
    const QFileInfo file(path);
    // An empty path, a missing file, a directory or a name starting with a dot all count as no
    // file.
    if (path.isEmpty() || !file.exists() || file.isDir() || file.fileName().startsWith(QLatin1Char('.'))) {
        return {nullptr, Failure::Missing, QStringLiteral("There is no file to play at this path.")};
    }
    // The chain is held by a ChainPtr whose RetireChain deleter is bound to `retirement`, so each
    // early return below lets go of the half-built chain through that deleter.
    ChainPtr chain(std::make_unique<PlaybinChain>(Token{}).release(), RetireChain{retirement});
    chain->m_path = path;
    const QByteArray localFileName = QFile::encodeName(path);
    if (!chain->build(localFileName, output)) {
        return {nullptr, Failure::Unplayable, QStringLiteral("The player could not be built for this file.")};
    }
    switch (chain->preroll(deadline)) {
    case Wait::Done:
        break;
    case Wait::TimedOut:
        return timedOut();
    case Wait::Failed: {
        const QString why = chain->postedError();
        return {nullptr, Failure::Unplayable,
                why.isEmpty() ? QStringLiteral("The file is no media that can be played.") : why};
    }
    }
    // The length probe may use up the shared deadline, hence the check right after.
    chain->learnFacts(localFileName, deadline);
    if (deadline.hasExpired()) {
        return timedOut();
    }
    // Preroll leaves the chain at rate 1; any other rate needs a seek to 0 at that rate and a wait
    // until it settles.
    if (output.rate != 1.0) {
        switch (chain->startAt(output.rate, 0.0, deadline)) {
        case Wait::Done:
            break;
        case Wait::TimedOut:
            return timedOut();
        case Wait::Failed:
            return {nullptr, Failure::Unplayable, chain->postedError()};
        }
    }
    // Callers test the chain first: the failure and reason matter only when it is null.
    return {std::move(chain), Failure::Unplayable, {}};
}

bool PlaybinChain::build(const QByteArray& localFileName, const OutputSettings& output) {
    m_playbin = adoptPipeline(gst_element_factory_make("playbin", nullptr));
    m_panorama = adoptElement(gst_element_factory_make("audiopanorama", nullptr));
    m_sink = AudioOutput::make();
    if (!m_playbin || !m_panorama || !m_sink) {
        return false;
    }
    GError* rawError = nullptr;
    // Turns a local, possibly relative, name into a file URI; ErrorPtr frees the GError whether or
    // not one was set.
    const CharPtr uri(gst_filename_to_uri(localFileName.constData(), &rawError));
    const ErrorPtr error(rawError);
    if (!uri) {
        return false;
    }
    gst_util_set_object_arg(G_OBJECT(m_panorama.get()), "method", "simple");
    g_object_set(m_playbin.get(), "uri", uri.get(), "flags", PlayAudio | SoftVolume, "audio-filter",
                 m_panorama.get(), "audio-sink", m_sink.get(), nullptr);
    applyLevels(output.volume, output.balance);
    m_bus.reset(gst_element_get_bus(m_playbin.get()));
    return true;
}

PlaybinChain::Wait PlaybinChain::preroll(QDeadlineTimer deadline) {
    if (gst_element_set_state(m_playbin.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        return Wait::Failed;
    }
    const Wait ready = waitForState(deadline);
    // A fresh preroll from READY plays at normal rate, so the recorded rate is reset even if the
    // wait failed.
    m_rate = 1.0;
    m_sinceReady.start();
    return ready;
}

void PlaybinChain::learnFacts(const QByteArray& localFileName, QDeadlineTimer deadline) {
    gint64 length = 0;
    // Zero means unknown: no usable duration from the query and the parse failed too; the engine
    // treats a duration of 0 as no known length.
    if (gst_element_query_duration(m_playbin.get(), GST_FORMAT_TIME, &length) && length > 0) {
        m_facts.duration = toSeconds(length);
    } else {
        m_facts.duration = parsedLength(localFileName, deadline).value_or(0.0);
    }
    gint streams = 0;
    g_object_get(m_playbin.get(), "n-audio", &streams, nullptr);
    m_facts.hasAudio = streams > 0;
    g_object_get(m_playbin.get(), "n-video", &streams, nullptr);
    m_facts.hasVideo = streams > 0;
    if (m_facts.hasVideo) {
        GstPad* rawPad = nullptr;
        g_signal_emit_by_name(m_playbin.get(), "get-video-pad", 0, &rawPad);
        const PadPtr pad(rawPad);
        const CapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
        // Width and height are left untouched when the current caps lack them.
        if (caps && gst_caps_get_size(caps.get()) > 0) {
            const GstStructure* structure = gst_caps_get_structure(caps.get(), 0);
            gst_structure_get_int(structure, "width", &m_facts.videoWidth);
            gst_structure_get_int(structure, "height", &m_facts.videoHeight);
        }
    }
    m_facts.silentOutput = AudioOutput::isSilentFallback(m_sink.get());
}

PlaybinChain::Wait PlaybinChain::prerollAgain(double rate, double from, QDeadlineTimer deadline) {
    // Going to READY discards the old preroll so the sink prerolls anew. A seek follows only when
    // the rate or start differs from the fresh state: rate 1 from 0 needs none, rate 1 from 12.5
    // needs one.
    gst_element_set_state(m_playbin.get(), GST_STATE_READY);
    Wait ready = preroll(deadline);
    if (ready == Wait::Done && (rate != 1.0 || from > 0.0)) {
        ready = startAt(rate, from, deadline);
    }
    return ready;
}

PlaybinChain::Wait PlaybinChain::startAt(double rate, double from, QDeadlineTimer deadline) {
    if (!seek(rate, from)) {
        return Wait::Failed;
    }
    const Wait ready = waitForState(deadline);
    // Readiness counts from the settled seek, not from the preroll before it.
    m_sinceReady.start();
    return ready;
}

PlaybinChain::Wait PlaybinChain::waitForState(QDeadlineTimer deadline) const {
    switch (gst_element_get_state(m_playbin.get(), nullptr, nullptr, remaining(deadline))) {
    case GST_STATE_CHANGE_SUCCESS:
    // NO_PREROLL, as for live sources, counts as ready.
    case GST_STATE_CHANGE_NO_PREROLL:
        return Wait::Done;
    case GST_STATE_CHANGE_ASYNC:
        // Still not ready when the time was up: that is a failure, not a success.
        return Wait::TimedOut;
    case GST_STATE_CHANGE_FAILURE:
        break;
    }
    return Wait::Failed;
}

QString PlaybinChain::postedError() const {
    // A file that is not media posts its error just after the change fails.
    const MessagePtr message(gst_bus_timed_pop_filtered(m_bus.get(), LateErrorWait, GST_MESSAGE_ERROR));
    if (!message) {
        return {};
    }
    GError* rawError = nullptr;
    gst_message_parse_error(message.get(), &rawError, nullptr);
    const ErrorPtr error(rawError);
    return error ? QString::fromUtf8(error->message) : QString();
}

void PlaybinChain::applyLevels(double volume, double balance) {
    g_object_set(m_playbin.get(), "volume", volume, nullptr);
    // The panorama property is a float, from -1 (left) to 1 (right).
    g_object_set(m_panorama.get(), "panorama", static_cast<gfloat>(balance), nullptr);
}

bool PlaybinChain::setPlaying(bool playing) {
    // Not playing means PAUSED, which keeps the chain prerolled rather than taken down to READY.
    return gst_element_set_state(m_playbin.get(), playing ? GST_STATE_PLAYING : GST_STATE_PAUSED) !=
           GST_STATE_CHANGE_FAILURE;
}

bool PlaybinChain::seek(double rate, double seconds) {
    // The rate is recorded even when the seek is refused. The stop type is NONE, so playback still
    // runs to the file's end.
    m_rate = rate;
    return gst_element_seek(m_playbin.get(), rate, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            GST_SEEK_TYPE_SET, toNanoseconds(seconds), GST_SEEK_TYPE_NONE, -1);
}

bool PlaybinChain::isSettling() const {
    // A zero timeout polls: ASYNC means a flushing seek or state change is still in progress.
    return gst_element_get_state(m_playbin.get(), nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC;
}

std::optional<double> PlaybinChain::position() const {
    gint64 at = 0;
    // A failed query or a negative position gives nullopt, which the engine reads as 0.
    if (!gst_element_query_position(m_playbin.get(), GST_FORMAT_TIME, &at) || at < 0) {
        return std::nullopt;
    }
    return toSeconds(at);
}

} // namespace Brindlecue::Gst
