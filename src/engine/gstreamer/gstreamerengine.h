#pragma once
// The media engine over GStreamer (see core/audition/mediaengine.h for the contract): one
// prerolled playbin per file (PlaybinChain), opened, prerolled and probed on the engine's
// own workers, brought down on threads of their own. The engine times the heard intro: a
// poll every 100 ms watches for the end of the file and errors, and a precise single shot,
// armed from the heard position, ends the intro on its mark. The follower is opened ahead,
// prerolled again just before its turn (a sound server starts a chain that waited long in
// preroll late), and the switch begins early by a running estimate of what that costs.

#include <deque>
#include <optional>

#include <QElapsedTimer>
#include <QTimer>

#include "core/audition/mediaengine.h"
#include "engineworkers.h"
#include "playbinchain.h"

namespace Brindlecue::Gst {

class GStreamerEngine final : public MediaEngine {
    Q_OBJECT
public:
    GStreamerEngine();
    ~GStreamerEngine() override;

    void start(const IntroRequest& intro) override;
    void follow(const IntroRequest& intro) override;
    void setLength(std::optional<double> length) override;

    void play() override;
    void pause() override;
    void stop() override;
    void release() override;
    void seek(double seconds) override;

    quint64 currentIntro() const override { return m_heard.request.id; }
    State state() const override;
    double position() const override;
    MediaFacts facts() const override;
    bool atEnd() const override;

    double rate() const override { return m_output.rate; }
    void setRate(double rate) override;
    double volume() const override { return m_output.volume; }
    void setVolume(double linear) override;
    double balance() const override { return m_output.balance; }
    void setBalance(double balance) override;

private:
    // An intro the engine holds: what was asked for, its chain when at hand, its facts.
    struct Held {
        IntroRequest request;
        ChainPtr chain;
        MediaFacts facts;
    };
    // A start or a follower's opening or preparing that a worker still has in hand.
    struct Pending {
        quint64 ticket = 0;
        EngineWorkers::JobHandle job;
    };
    enum class FollowerPhase { None, Opening, Ready, Preparing, Failed };

    using Outcome = std::shared_ptr<PlaybinChain::Opened>;
    // Opens (or, given a chain, prerolls again, ready at `from`) on a worker; `done` gets the
    // outcome on this thread unless the time runs out first, when it gets a TimedOut outcome.
    Pending runOpen(const QString& path, ChainPtr chain, double from,
                    void (GStreamerEngine::*done)(quint64, Outcome));
    void startOpened(quint64 ticket, Outcome outcome);
    void followerOpened(quint64 ticket, Outcome outcome);
    void heardPrepared(quint64 ticket, Outcome outcome);

    // An intro is heard (its chain may be away, being prepared).
    bool hasIntro() const { return m_heard.request.id != 0; }
    // Plays the heard chain; one that waited long before its first run is prepared first.
    void startPlaying();
    void prepareHeard();
    void dropHeardJob();
    // Nothing is heard any more; its chain is let go of.
    void forgetHeard();

    // Makes `intro` the heard one (the heard chain before it goes quiet and is let go of).
    void hear(Held intro, bool playing);
    void clearFollower();
    // Prerolls the ready follower again, just before its turn.
    void prepareFollower();
    bool followerIsFresh() const;
    // How long before the mark the follower is prepared.
    double prepareLead() const;

    // The poll and the precise shot: watch for the end and time it.
    void tick();
    // The heard intro reached its end: the follower sounds, or the intro ends.
    void introReachedEnd();
    void switchToFollower();
    void drainBus() const;
    // Seconds of the file where the heard intro ends (nullopt: at the file's end).
    std::optional<double> introEnd() const;
    // Seconds until the heard intro's end, at the rate it plays.
    double timeLeft() const;
    void settleSeek() const;

    EngineWorkers m_workers{this};
    std::shared_ptr<ChainRetirement> m_retirement = std::make_shared<ChainRetirement>();
    OutputSettings m_output;
    quint64 m_lastTicket = 0;

    Held m_heard;
    State m_state = State::Stopped;
    mutable bool m_atEnd = false;
    // introEnded was sent (or the follower took over): the file plays on without a mark.
    bool m_introOver = false;
    // Where a flushing seek is going, until the chain has settled there.
    mutable std::optional<double> m_seekTarget;
    // The heard chain has played since it was made ready.
    bool m_hasRun = false;
    // The heard chain is away, prepared again on a worker, to go on from m_resumeAt.
    Pending m_heardJob;
    bool m_heardAway = false;
    double m_resumeAt = 0.0;
    bool m_movedWhileAway = false;

    std::optional<IntroRequest> m_startRequest;
    Pending m_start;

    Held m_follower;
    FollowerPhase m_followerPhase = FollowerPhase::None;
    Pending m_followerJob;
    MediaEngine::Failure m_followerFailure = MediaEngine::Failure::Unplayable;
    QString m_followerWhy;
    // The heard intro reached its end while the follower was still being opened or prepared.
    bool m_awaitingFollower = false;
    QElapsedTimer m_prepareClock;
    // How long preparing the follower took the last few times, from asking to its outcome
    // here (seconds).
    std::deque<double> m_prepareTimes;

    QTimer m_poll;
    QTimer m_shot;
};

} // namespace Brindlecue::Gst
