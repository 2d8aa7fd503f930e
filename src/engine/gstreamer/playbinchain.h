#pragma once
// One opened file: a playbin with its own audio output and balance filter, prerolled
// (ready to play at once), and what was learnt while opening it. Everything here that waits
// (opening, prerolling, probing) runs on a worker thread and is bounded by a deadline; the
// owner's thread only plays, pauses, seeks and reads. Going away (see ChainPtr) brings the
// pipeline down on a thread of its own and lets go of the file.

#include <optional>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>

#include "chainretirement.h"
#include "gstpointers.h"
#include "core/audition/mediaengine.h"

namespace Brindlecue::Gst {

// What every chain plays with: the output's level, balance and rate.
struct OutputSettings {
    double volume = 1.0;
    double balance = 0.0;
    double rate = 1.0;
};

class PlaybinChain {
public:
    // The outcome of opening a file: a chain ready at its start, or why there is none.
    struct Opened {
        ChainPtr chain;
        MediaEngine::Failure failure = MediaEngine::Failure::Unplayable;
        QString why;
    };
    enum class Wait { Done, Failed, TimedOut };
    // The outcome of a file that was not ready in time.
    static Opened timedOut();

    // Tests the path, builds the chain and prerolls it at `output.rate`, all within
    // `deadline`; the chain is retired by `retirement`. Blocks: for worker threads only.
    static Opened open(const QString& path, const OutputSettings& output, QDeadlineTimer deadline,
                       const std::shared_ptr<ChainRetirement>& retirement);

    // Only open() makes chains.
    class Token {
        friend class PlaybinChain;
        Token() = default;
    };
    explicit PlaybinChain(Token) {}

    GstElement* playbin() const { return m_playbin.get(); }
    GstBus* bus() const { return m_bus.get(); }
    const QString& path() const { return m_path; }
    const MediaFacts& facts() const { return m_facts; }
    // The rate the chain was last made ready at.
    double rate() const { return m_rate; }
    // Time since the chain was last made ready to play.
    qint64 msSinceReady() const { return m_sinceReady.elapsed(); }

    // Prerolls again, ready at `from` at `rate`: a sound server starts a chain that waited
    // long in preroll late. Blocks (bounded by `deadline`): for worker threads only.
    Wait prerollAgain(double rate, double from, QDeadlineTimer deadline);

    // Non-blocking calls for the owner's thread.
    void applyLevels(double volume, double balance);
    bool setPlaying(bool playing);
    // A flushing seek; done when the chain reaches its state again (see isSettling).
    bool seek(double rate, double seconds);
    // A state change or flushing seek is still in progress.
    bool isSettling() const;
    std::optional<double> position() const;

private:
    bool build(const QByteArray& localFileName, const OutputSettings& output);
    Wait preroll(QDeadlineTimer deadline);
    Wait startAt(double rate, double from, QDeadlineTimer deadline);
    Wait waitForState(QDeadlineTimer deadline) const;
    void learnFacts(const QByteArray& localFileName, QDeadlineTimer deadline);
    // The message of an error the chain posted (waiting a little for it); empty if none.
    QString postedError() const;

    QString m_path;
    PipelinePtr m_playbin;
    BusPtr m_bus;
    ElementPtr m_panorama;
    ElementPtr m_sink;
    MediaFacts m_facts;
    double m_rate = 1.0;
    QElapsedTimer m_sinceReady;
};

} // namespace Brindlecue::Gst
