#pragma once
// One file's decoding pipeline: uridecodebin ! audioconvert ! audioresample ! stereo float at
// OutputRate ! appsink (not synchronised: it decodes as fast as it is read). Opening (testing
// the path, prerolling, learning the length) blocks within a deadline: for workers only.
// Reading takes decoded blocks in the file's order with their frame position.

#include <atomic>
#include <memory>
#include <vector>

#include <QDeadlineTimer>
#include <QString>

#include "core/audition/mediaengine.h"
#include "engine/gstreamer/gstpointers.h"

namespace Brindlecue::Splice {

class Decoder {
public:
    struct Opened {
        std::unique_ptr<Decoder> decoder;
        MediaEngine::Failure failure = MediaEngine::Failure::Unplayable;
        QString why;
    };
    // Tests the path, builds the pipeline and prerolls it, all within `deadline`.
    static Opened open(const QString& path, QDeadlineTimer deadline);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The file's length in frames (0 when unknown), and its video, as learnt while opening.
    qint64 durationFrames() const { return m_durationFrames; }
    bool hasVideo() const { return m_videoWidth.load() >= 0; }
    int videoWidth() const { return std::max(0, m_videoWidth.load()); }
    int videoHeight() const { return m_videoHeight.load(); }

    // Starts decoding (after open, and after seek).
    bool run();
    // An accurate flushing seek to `frame`; blocks until the pipeline has moved.
    bool seek(qint64 frame, QDeadlineTimer deadline);

    struct Block {
        // The frame of the file where the block begins; -1 when the decoder gave no time.
        qint64 frame = -1;
        std::vector<float> samples;
    };
    enum class Read { Block, NotYet, Ended };
    // The next decoded block, waiting up to `waitNs` for it (0: not at all). Ended at the
    // file's end and after an error (a truncated file ends where its readable part ends).
    Read read(qint64 waitNs, Block& block);

private:
    Decoder() = default;
    bool build(const QString& path);
    static void padAdded(GstElement* source, GstPad* pad, gpointer self);
    static void noMorePads(GstElement* source, gpointer self);
    bool failed() const;
    QString postedError() const;

    Gst::PipelinePtr m_pipeline;
    Gst::BusPtr m_bus;
    Gst::ElementPtr m_convert;
    Gst::ElementPtr m_sink;
    qint64 m_durationFrames = 0;
    std::atomic<int> m_videoWidth{-1};
    std::atomic<int> m_videoHeight{0};
    std::atomic<bool> m_audioLinked{false};
    std::atomic<bool> m_noAudio{false};
};

} // namespace Brindlecue::Splice
