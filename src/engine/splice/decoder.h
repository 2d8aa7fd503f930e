#pragma once
// One file's decoding pipeline: uridecodebin ! audioconvert ! audioresample ! stereo float at
// OutputRate ! appsink (not synchronised). Opening (testing the path, prerolling, learning
// the length) blocks within a deadline: for workers only. Once running, the pipeline's own
// streaming thread hands each decoded block to the DecodedBlocks attached, which holds it
// back when it has enough: nobody else ever waits on the decoder.

#include <atomic>
#include <memory>
#include <vector>

#include <gst/app/gstappsink.h>

#include <QDeadlineTimer>
#include <QString>

#include "core/audition/mediaengine.h"
#include "decodedblocks.h"
#include "engine/gstreamer/gstpointers.h"

namespace Brindlecue::Splice {

class Decoder {
public:
    struct Opened {
        std::unique_ptr<Decoder> decoder;
        MediaEngine::Failure failure = MediaEngine::Failure::Unplayable;
        QString why;
    };
    // Who waits for the decoding: the sound (its threads run as any other), or nobody (a whole
    // file's overview: its threads run at low priority).
    enum class Threads { Normal, Background };
    // Tests the path, builds the pipeline and prerolls it, all within `deadline`.
    static Opened open(const QString& path, QDeadlineTimer deadline, Threads threads = Threads::Normal);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The file's length in frames (0 when unknown), and its video, as learnt while opening.
    qint64 durationFrames() const { return m_durationFrames; }
    bool hasVideo() const { return m_videoWidth.load() >= 0; }
    int videoWidth() const { return std::max(0, m_videoWidth.load()); }
    int videoHeight() const { return m_videoHeight.load(); }

    // Where decoded blocks go from now on (once, before run). The end of the file and an
    // error (a truncated file ends where its readable part ends) end the blocks.
    void attach(std::shared_ptr<DecodedBlocks> blocks);
    // Starts decoding (after open, and after seek).
    bool run();
    // An accurate flushing seek to `frame`; blocks until the pipeline has moved.
    bool seek(qint64 frame, QDeadlineTimer deadline);

private:
    Decoder() = default;
    bool build(const QString& path, Threads threads);
    static void padAdded(GstElement* source, GstPad* pad, gpointer self);
    static void noMorePads(GstElement* source, gpointer self);
    static GstFlowReturn newSample(GstAppSink* sink, gpointer blocks);
    static void endOfStream(GstAppSink* sink, gpointer blocks);
    static GstPadProbeReturn flushProbe(GstPad* pad, GstPadProbeInfo* info, gpointer blocks);
    static GstBusSyncReply busMessage(GstBus* bus, GstMessage* message, gpointer blocks);
    bool failed() const;
    QString postedError() const;

    Gst::ObjectPtr<GstTaskPool> m_pool;
    Gst::PipelinePtr m_pipeline;
    Gst::BusPtr m_bus;
    Gst::ElementPtr m_convert;
    Gst::ElementPtr m_sink;
    std::shared_ptr<DecodedBlocks> m_blocks;
    qint64 m_durationFrames = 0;
    std::atomic<int> m_videoWidth{-1};
    std::atomic<int> m_videoHeight{0};
    std::atomic<bool> m_audioLinked{false};
    std::atomic<bool> m_noAudio{false};
};

} // namespace Brindlecue::Splice
