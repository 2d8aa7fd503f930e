#pragma once
// One output stream of the player: appsrc ! volume ! audiopanorama ! the sink. Its source asks
// the splicer for the next 10 ms whenever it is empty, on the pipeline's streaming thread, and
// stamps each chunk with its frame, so the sink places it by its time. A sink with a ring
// buffer of its own (a sound server's or a sound card's) holds a long buffer, which a busy
// machine does not run dry: a chunk stamped earlier than the last (the splicer went back)
// overwrites what the sink holds from there on but has not played, so a command is heard at
// once all the same (rewindable). Other sinks hold a short one. The output lasts while
// something is to be heard (the OutputKeeper opens and closes it); volume and balance are set
// on each. Opening and closing it talk to a sound server and may block: for workers only.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <gst/app/gstappsrc.h>

#include <QByteArray>
#include <QString>

#include "engine/gstreamer/gstpointers.h"
#include "splicer.h"

namespace Brindlecue::Splice {

class Output {
public:
    // Called at most once, from any thread, when the output fails (a sound server that went
    // away, a device that disappeared): the reason, as the sink gives it.
    using Failed = std::function<void(const QString& why)>;

    struct Opened {
        std::unique_ptr<Output> output;
        QString why;
    };
    // Builds the output over `sinkDescription` (empty: the desktop's default) and opens its
    // device (connects to the sound server), within `limitMs`. A default that finds no sound
    // device, or a description that cannot be built, gives no output and the reason. Blocks.
    static Opened open(const QByteArray& sinkDescription, std::shared_ptr<Splicer> splicer, Failed failed,
                       int limitMs);
    // An output that plays nothing and keeps real time: the audition's clock while there is no
    // sound output. Never fails; does not block.
    static std::unique_ptr<Output> silentClock(std::shared_ptr<Splicer> splicer);
    // Brings the pipeline down (may wait for a sound server: on a worker).
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Starts feeding from the splicer and playing. Does not wait.
    void start();
    // Takes nothing more from the splicer (another output takes over, or it is going).
    void stopFeeding() { m_closing = true; }
    // Nothing audible comes out of it (the silent clock).
    bool silent() const { return m_silent; }
    // What the sink holds but has not played can be overwritten (see above).
    bool rewindable() const { return m_rewindable && !m_paced; }
    // The output frame heard now (the splicer's count); nullopt before it plays.
    std::optional<qint64> heardFrame() const;
    void setVolume(double linear);
    void setBalance(double balance);

private:
    Output() = default;
    bool build(const QByteArray& sinkDescription, QString& why);
    static void needData(GstAppSrc* source, guint length, gpointer self);
    static void elementAdded(GstBin* bin, GstBin* sub, GstElement* element, gpointer self);
    static GstBusSyncReply busMessage(GstBus* bus, GstMessage* message, gpointer self);
    QString lastError() const;
    // Keeps a sink that does not keep time (a file) from running far ahead of real time, so
    // that a recording takes as long as the audition.
    void pace(qint64 outFrame);

    std::shared_ptr<Splicer> m_splicer;
    Failed m_failed;
    std::atomic<bool> m_rewindable{false};
    Gst::PipelinePtr m_pipeline;
    Gst::ElementPtr m_source;
    Gst::ElementPtr m_volume;
    Gst::ElementPtr m_panorama;
    Gst::ElementPtr m_sink;
    bool m_silent = false;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_toldFailure{false};
    std::atomic<bool> m_paced{false};
    mutable std::mutex m_errorMutex;
    QString m_lastError;
    // The splicer's frame that this output's first frame holds (set once it feeds).
    std::atomic<qint64> m_base{-1};
    // The moment output frame 0 would have been due, once pacing began (steady clock, ns).
    std::atomic<qint64> m_paceStartNs{-1};
    // The splicer's frame after the last chunk handed to the sink.
    std::atomic<qint64> m_handedEnd{-1};
    // The splicer's frame that the next chunk should hold (streaming thread only).
    qint64 m_nextFrame = -1;
};

} // namespace Brindlecue::Splice
