#pragma once
// The player's one output, built once and kept playing for the whole session:
// appsrc ! volume ! audiopanorama ! the sink. Its source asks the splicer for the next 10 ms
// whenever it holds less than two such chunks, so what is queued ahead of the ear stays short.
// Volume and balance are the output's, so they carry over from file to file. Building it
// (connecting to a sound server) blocks: for workers only.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include <gst/app/gstappsrc.h>

#include <QByteArray>

#include "engine/gstreamer/gstpointers.h"
#include "splicer.h"

namespace Brindlecue::Splice {

class Output {
public:
    // Builds the output over `sinkDescription` (empty: the desktop's default) and starts it;
    // a description that cannot be built gives a silent output that keeps real time.
    static std::unique_ptr<Output> start(const QByteArray& sinkDescription, std::shared_ptr<Splicer> splicer,
                                         int limitMs);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // No sound device was found: the output plays nothing audible.
    bool silent() const { return m_silent; }
    // The output frame heard now (the sink's position); nullopt before it plays.
    std::optional<qint64> heardFrame() const;
    void setVolume(double linear);
    void setBalance(double balance);

private:
    Output() = default;
    bool build(const QByteArray& sinkDescription);
    static void needData(GstAppSrc* source, guint length, gpointer self);
    static void elementAdded(GstBin* bin, GstBin* sub, GstElement* element, gpointer self);
    // Keeps a sink that does not keep time (a file) from running far ahead of real time, so
    // that a recording takes as long as the audition.
    void pace(qint64 outFrame);

    std::shared_ptr<Splicer> m_splicer;
    Gst::PipelinePtr m_pipeline;
    Gst::ElementPtr m_source;
    Gst::ElementPtr m_volume;
    Gst::ElementPtr m_panorama;
    Gst::ElementPtr m_sink;
    bool m_silent = false;
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_paced{false};
    // The moment output frame 0 would have been due, once pacing began (streaming thread only).
    std::optional<std::chrono::steady_clock::time_point> m_paceStart;
    qint64 m_outFrame = 0;
};

} // namespace Brindlecue::Splice
