#include "wholefileanalysis.h"

#include <condition_variable>
#include <mutex>

#include "decodedblocks.h"
#include "decoder.h"
#include "introcut.h"

namespace Brindlecue::Splice {

namespace {

// How long one wait for the decoder lasts before the clock is looked at again.
constexpr std::chrono::milliseconds WaitStep{50};
constexpr double LongestGap = 1.0;

// Takes the decoder's blocks straight into the analyser, on the decoder's streaming thread.
class AnalysisFeed final : public DecodedBlocks {
public:
    AnalysisFeed()
        : m_analyser(OutputRate, Channels) {}

    void take(qint64 frame, std::vector<float> samples) override {
        const std::lock_guard lock(m_mutex);
        if (m_done) {
            return;
        }
        if (frame > m_frames && frame - m_frames <= framesFor(LongestGap)) {
            // A short gap in the time stamps is silence; a longer one a stamp gone wrong.
            m_analyser.add(std::vector<float>(static_cast<std::size_t>(frame - m_frames) * Channels, 0.0F));
            m_frames = frame;
        }
        m_analyser.add(samples);
        m_frames += static_cast<qint64>(samples.size()) / Channels;
        if (secondsFor(static_cast<double>(m_frames)) >= LongestAnalysed) {
            m_cutShort = true;
            finishLocked();
        }
    }
    void ended() override {
        const std::lock_guard lock(m_mutex);
        finishLocked();
    }
    // A seek is never made on this decoder.
    void moving(quint32) override {}
    void flushed(quint32) override {}
    void close() override {
        const std::lock_guard lock(m_mutex);
        m_cutShort = m_cutShort || !m_done;
        finishLocked();
    }

    // Waits for the end of the decoding or `stopBy`; then no block is taken any more.
    std::optional<WholeFileAnalysis> result(double hookSeconds, QDeadlineTimer stopBy,
                                            const std::stop_token& cancel) {
        std::unique_lock lock(m_mutex);
        while (!m_done && !stopBy.hasExpired() && !cancel.stop_requested()) {
            m_finished.wait_for(lock, WaitStep);
        }
        if (cancel.stop_requested()) {
            m_done = true;
            return std::nullopt;
        }
        m_cutShort = m_cutShort || !m_done;
        m_done = true;
        if (m_frames == 0) {
            return std::nullopt;
        }
        WholeFileAnalysis whole;
        whole.cutShort = m_cutShort;
        whole.analysis = std::make_shared<const Analysis::SongAnalysis>(m_analyser.finish(hookSeconds));
        return whole;
    }

private:
    void finishLocked() {
        m_done = true;
        m_finished.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_finished;
    Analysis::SongAnalyser m_analyser;
    qint64 m_frames = 0;
    bool m_done = false;
    bool m_cutShort = false;
};

} // namespace

std::optional<WholeFileAnalysis> analyseWholeFile(const QString& path, double hookSeconds,
                                                  QDeadlineTimer stopBy, std::stop_token cancel,
                                                  bool background) {
    Decoder::Opened opened =
        Decoder::open(path, stopBy, background ? Decoder::Threads::Background : Decoder::Threads::Normal);
    if (!opened.decoder) {
        return std::nullopt;
    }
    auto feed = std::make_shared<AnalysisFeed>();
    opened.decoder->attach(feed);
    if (!opened.decoder->run()) {
        return std::nullopt;
    }
    std::optional<WholeFileAnalysis> whole = feed->result(hookSeconds, stopBy, cancel);
    feed->close();
    return whole;
}

} // namespace Brindlecue::Splice
