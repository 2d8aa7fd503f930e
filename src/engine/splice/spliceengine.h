#pragma once
// The media engine (see core/audition/mediaengine.h for the contract) that splices intros
// into one output stream: each intro is decoded ahead on the decoder workers (from its start
// point, level-matched), the splicer hands the output the heard intro and, at its exact end,
// the follower, and the output (OutputKeeper) plays while something is to be heard. This
// thread only tells the splicer what to play and learns what is heard from the output's
// position and the splicer's log, so the signals come when an intro is heard, not when it is
// decoded.

#include <deque>
#include <memory>
#include <optional>

#include <QTimer>

#include "core/audition/mediaengine.h"
#include "engine/workerthreads.h"
#include "introprepare.h"
#include "overviewkeeper.h"
#include "splicer.h"

namespace Brindlecue {
class Mailbox;
}

namespace Brindlecue::Splice {

class OutputKeeper;

class SpliceEngine final : public MediaEngine {
    Q_OBJECT
public:
    SpliceEngine();
    ~SpliceEngine() override;

    void start(const IntroRequest& intro) override;
    bool follow(const IntroRequest& intro) override;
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

    double rate() const override { return m_rate; }
    void setRate(double rate) override;
    double volume() const override { return m_volume; }
    void setVolume(double linear) override;
    double balance() const override { return m_balance; }
    void setBalance(double balance) override;

    void setIntroOptions(const IntroOptions& options) override { m_options = options; }
    std::shared_ptr<const SongOverview> overview() const override;

private:
    // An intro asked for and, once decoded, ready.
    struct Held {
        IntroRequest request;
        std::shared_ptr<PreparedIntro> prepared;
    };
    // A decoding under way: its ticket, and its worker job.
    struct Opening {
        quint64 ticket = 0;
        WorkerThreads::TicketPtr job;
    };
    enum class Role { Start, Follower };

    Opening open(const IntroRequest& request, Role role);
    void opened(Role role, quint64 ticket, const Preparation& outcome);
    void startReady();
    void followerFailed(Failure failure, const QString& why);
    Splicer::Intro spliced(const Held& held) const;
    std::optional<qint64> markOf(const Held& held) const;
    // Before a command to the splicer: it takes effect at the frame about to be heard, not
    // behind all that the output holds queued (the splicer makes that again).
    void catchUp();
    // The splicer's news, each acted on once the output has played up to it.
    void hearNews();
    void heardEvent(const Splicer::Event& event, qint64 heardFrame);
    void dropStart();
    void dropFollowerOpening();
    MediaFacts factsOf(const Held& held) const;
    // The overview of a file about to be heard is worked out now; the work for files no longer
    // about to be heard stops.
    void wantOverview(const Held& held);
    void announce(quint64 id, const MediaFacts& facts);

    std::shared_ptr<Mailbox> m_mailbox;
    std::shared_ptr<Splicer> m_splicer;
    WorkerThreads m_workers;
    std::unique_ptr<OutputKeeper> m_output;
    IntroOptions m_options;
    double m_volume = 1.0;
    double m_balance = 0.0;
    double m_rate = 1.0;
    quint64 m_lastTicket = 0;

    Held m_heard;
    State m_state = State::Stopped;
    bool m_atEnd = false;
    // While the output has not yet played from where a seek went, the position is the seek's.
    std::optional<double> m_seekTo;
    qint64 m_seekFromOutFrame = 0;

    // A start: being decoded (m_startOpening), then decoded and waiting for the output, then
    // handed to the splicer and waiting to be heard (m_incoming).
    std::optional<Held> m_start;
    Opening m_startOpening;
    std::optional<Held> m_incoming;

    std::optional<Held> m_follower;
    Opening m_followerOpening;
    // The follower last taken back, decoded: Next takes the follower back and then starts
    // that very file, which then needs no decoding. Let go of at the next start.
    std::optional<Held> m_spare;
    // The follower could not be played: said when the heard intro ends.
    std::optional<std::pair<Failure, QString>> m_followerFailure;

    std::deque<Splicer::Event> m_news;
    QTimer m_newsTimer;
    OverviewKeeper m_overviews;
};

} // namespace Brindlecue::Splice
