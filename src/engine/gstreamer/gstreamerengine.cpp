#include "gstreamerengine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QLoggingCategory>

#include "engine/mediaenginefactory.h"

namespace Brindlecue {

std::unique_ptr<MediaEngine> createMediaEngine() {
    return std::make_unique<Gst::GStreamerEngine>();
}

namespace Gst {

namespace {

Q_LOGGING_CATEGORY(lcTiming, "brindlecue.engine.timing", QtWarningMsg)

// How often the heard file is looked at for its end and for errors.
constexpr int PollMs = 100;
// The precise shot is armed when the mark falls within the coming poll and this slack.
constexpr int SlackMs = 50;
// Positions come from the output's clock; this close to the mark is on it.
constexpr double MarkTolerance = 0.002;
// An intro never ends before this much of it has sounded.
constexpr double ShortestIntro = 0.1;
// A follower that waited longer than this in preroll is prerolled again before its turn.
constexpr qint64 StalePrerollMs = 20;
// The switch begins early by what preparing the follower usually takes (the median of the
// last few times), and the follower sounds as soon as it is ready: every millisecond it
// waited in preroll it would start late, so waiting for the mark would only move the silence.
constexpr std::size_t PrepareTimesKept = 8;
constexpr double FirstPrepareLead = 0.015;
// A follower ready this close to the mark sounds at once; one ready earlier (the estimate was
// off, or it was named late) is prepared again nearer its turn.
constexpr double SwitchAtOnceWithin = 0.010;
// How long going away waits for the chains it lets go of to come down.
constexpr int RetireLimitMs = 1000;

} // namespace

GStreamerEngine::GStreamerEngine() {
    gst_init(nullptr, nullptr);
    qRegisterMetaType<MediaFacts>();
    qRegisterMetaType<MediaEngine::Failure>();
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &GStreamerEngine::tick);
    m_shot.setSingleShot(true);
    m_shot.setTimerType(Qt::PreciseTimer);
    connect(&m_shot, &QTimer::timeout, this, &GStreamerEngine::tick);
}

GStreamerEngine::~GStreamerEngine() {
    release();
    m_retirement->waitUntilIdle(RetireLimitMs);
}

GStreamerEngine::Pending GStreamerEngine::runOpen(const QString& path, ChainPtr chain, double from,
                                                  void (GStreamerEngine::*done)(quint64, Outcome)) {
    const quint64 ticket = ++m_lastTicket;
    const OutputSettings output = m_output;
    auto given = std::make_shared<ChainPtr>(std::move(chain));
    EngineWorkers::JobHandle job = m_workers.run([this, ticket, done, path, output, given, from,
                                                  retirement = m_retirement]() -> EngineWorkers::Delivery {
        const QDeadlineTimer deadline(openLimitMs(), Qt::PreciseTimer);
        auto outcome = std::make_shared<PlaybinChain::Opened>();
        if (*given) {
            switch ((*given)->prerollAgain(output.rate, from, deadline)) {
            case PlaybinChain::Wait::Done:
                outcome->chain = std::move(*given);
                break;
            case PlaybinChain::Wait::TimedOut:
                given->reset();
                *outcome = PlaybinChain::timedOut();
                break;
            case PlaybinChain::Wait::Failed:
                // It can no longer be prepared (gone, changed): opened afresh, or fails cleanly.
                given->reset();
                *outcome = PlaybinChain::open(path, output, deadline, retirement);
                break;
            }
        } else {
            *outcome = PlaybinChain::open(path, output, deadline, retirement);
        }
        return [this, ticket, done, outcome] { (this->*done)(ticket, outcome); };
    });
    QTimer::singleShot(openLimitMs(), Qt::PreciseTimer, this, [this, ticket, done, job] {
        // Whatever still hangs is left to its worker, whose result is then dropped.
        EngineWorkers::abandon(job);
        (this->*done)(ticket, std::make_shared<PlaybinChain::Opened>(PlaybinChain::timedOut()));
    });
    return {ticket, std::move(job)};
}

void GStreamerEngine::start(const IntroRequest& intro) {
    if (intro.id == 0) {
        return;
    }
    // A start still opening is superseded: its outcome will find no one waiting for it.
    EngineWorkers::drop(m_start.job);
    m_startRequest = intro;
    ChainPtr opened;
    if (m_followerPhase == FollowerPhase::Ready && m_follower.chain &&
        m_follower.request.path == intro.path) {
        // The file is open already, as the follower: it only needs to be made ready again.
        opened = std::move(m_follower.chain);
        clearFollower();
    }
    m_start = runOpen(intro.path, std::move(opened), 0.0, &GStreamerEngine::startOpened);
}

void GStreamerEngine::startOpened(quint64 ticket, Outcome outcome) {
    if (!m_startRequest || ticket != m_start.ticket) {
        return;
    }
    const IntroRequest request = *m_startRequest;
    m_startRequest.reset();
    m_start = {};
    if (!outcome->chain) {
        emit introFailed(request.id, outcome->failure, outcome->why);
        return;
    }
    const MediaFacts facts = outcome->chain->facts();
    hear({request, std::move(outcome->chain), facts}, !request.paused);
    emit introStarted(request.id, facts);
}

void GStreamerEngine::follow(const IntroRequest& intro) {
    if (intro.id != 0 && m_followerPhase != FollowerPhase::None && m_followerPhase != FollowerPhase::Failed &&
        m_follower.request.path == intro.path) {
        // The same file again: what is open (or opening) for it serves the new request.
        m_follower.request = intro;
        return;
    }
    clearFollower();
    if (intro.id == 0) {
        if (m_awaitingFollower) {
            m_awaitingFollower = false;
            introReachedEnd();
        }
        return;
    }
    m_follower.request = intro;
    m_followerPhase = FollowerPhase::Opening;
    m_followerJob = runOpen(intro.path, nullptr, 0.0, &GStreamerEngine::followerOpened);
}

void GStreamerEngine::followerOpened(quint64 ticket, Outcome outcome) {
    if (ticket != m_followerJob.ticket) {
        return;
    }
    const bool prepared = m_followerPhase == FollowerPhase::Preparing;
    m_followerJob = {};
    const bool playing = m_state == State::Playing && m_heard.chain && !m_introOver;
    if (outcome->chain) {
        m_follower.chain = std::move(outcome->chain);
        m_follower.facts = m_follower.chain->facts();
        m_follower.chain->applyLevels(m_output.volume, m_output.balance);
        m_followerPhase = FollowerPhase::Ready;
        if (prepared) {
            const double took = static_cast<double>(m_prepareClock.nsecsElapsed()) / 1e9;
            qCDebug(lcTiming) << "follower prepared in" << took * 1000.0 << "ms; left" << timeLeft() * 1000.0
                              << "ms";
            m_prepareTimes.push_back(took);
            if (m_prepareTimes.size() > PrepareTimesKept) {
                m_prepareTimes.pop_front();
            }
            if (playing && (m_awaitingFollower || timeLeft() <= SwitchAtOnceWithin)) {
                m_awaitingFollower = false;
                switchToFollower();
                return;
            }
        }
    } else {
        m_followerPhase = FollowerPhase::Failed;
        m_followerFailure = outcome->failure;
        m_followerWhy = outcome->why;
    }
    if (m_awaitingFollower && m_state == State::Playing) {
        m_awaitingFollower = false;
        introReachedEnd();
    } else {
        tick();
    }
}

void GStreamerEngine::clearFollower() {
    EngineWorkers::drop(m_followerJob.job);
    m_follower = {};
    m_followerPhase = FollowerPhase::None;
    m_followerJob = {};
    m_followerWhy.clear();
}

bool GStreamerEngine::followerIsFresh() const {
    return m_follower.chain && m_follower.chain->msSinceReady() < StalePrerollMs &&
           m_follower.chain->rate() == m_output.rate;
}

void GStreamerEngine::prepareFollower() {
    if (m_followerPhase != FollowerPhase::Ready || !m_follower.chain) {
        return;
    }
    m_followerPhase = FollowerPhase::Preparing;
    m_prepareClock.start();
    qCDebug(lcTiming) << "prepare follower; waited" << m_follower.chain->msSinceReady() << "ms; lead"
                      << prepareLead() * 1000.0 << "ms; left" << timeLeft() * 1000.0 << "ms";
    m_followerJob = runOpen(m_follower.request.path, std::move(m_follower.chain),
                            m_follower.facts.startOffset, &GStreamerEngine::followerOpened);
}

void GStreamerEngine::hear(Held intro, bool playing) {
    m_shot.stop();
    dropHeardJob();
    ChainPtr before = std::move(m_heard.chain);
    QElapsedTimer took;
    took.start();
    if (before) {
        // Silent at once; brought down on a thread of its own.
        before->setPlaying(false);
    }
    PlaybinChain& chain = *intro.chain;
    chain.applyLevels(m_output.volume, m_output.balance);
    m_seekTarget.reset();
    if (chain.rate() != m_output.rate) {
        chain.seek(m_output.rate, intro.facts.startOffset);
        m_seekTarget = intro.facts.startOffset;
    }
    m_heard = std::move(intro);
    m_hasRun = false;
    m_atEnd = false;
    m_introOver = false;
    m_awaitingFollower = false;
    m_state = State::Paused;
    if (playing) {
        startPlaying();
    }
    qCDebug(lcTiming) << "the switch's calls took" << took.nsecsElapsed() / 1000 << "us";
    before.reset();
    m_poll.start();
    tick();
}

void GStreamerEngine::startPlaying() {
    m_state = State::Playing;
    if (m_heardAway) {
        return; // it plays when it is back
    }
    if (!m_hasRun && m_heard.chain->msSinceReady() >= StalePrerollMs) {
        prepareHeard();
        return;
    }
    m_heard.chain->setPlaying(true);
    m_hasRun = true;
}

void GStreamerEngine::prepareHeard() {
    m_resumeAt = position();
    m_movedWhileAway = false;
    m_heardAway = true;
    m_seekTarget.reset();
    m_heardJob =
        runOpen(m_heard.request.path, std::move(m_heard.chain), m_resumeAt, &GStreamerEngine::heardPrepared);
}

void GStreamerEngine::dropHeardJob() {
    EngineWorkers::drop(m_heardJob.job);
    m_heardJob = {};
    m_heardAway = false;
}

void GStreamerEngine::heardPrepared(quint64 ticket, Outcome outcome) {
    if (ticket != m_heardJob.ticket) {
        return;
    }
    m_heardJob = {};
    m_heardAway = false;
    if (!outcome->chain) {
        // It can no longer be played (gone, or stalled): nothing is heard any more.
        const quint64 id = m_heard.request.id;
        forgetHeard();
        emit introFailed(id, outcome->failure, outcome->why);
        return;
    }
    m_heard.chain = std::move(outcome->chain);
    PlaybinChain& chain = *m_heard.chain;
    chain.applyLevels(m_output.volume, m_output.balance);
    if (m_movedWhileAway || chain.rate() != m_output.rate) {
        chain.seek(m_output.rate, m_resumeAt);
        m_seekTarget = m_resumeAt;
    }
    if (m_state == State::Playing) {
        chain.setPlaying(true);
        m_hasRun = true;
    }
    tick();
}

void GStreamerEngine::setLength(std::optional<double> length) {
    if (!hasIntro()) {
        return;
    }
    m_heard.request.length = length;
    tick();
}

void GStreamerEngine::play() {
    if (!hasIntro()) {
        return;
    }
    drainBus();
    if (m_atEnd && m_heard.chain) {
        m_heard.chain->seek(m_output.rate, 0.0);
        m_seekTarget = 0.0;
        m_atEnd = false;
    }
    startPlaying();
    m_poll.start();
    tick();
}

void GStreamerEngine::pause() {
    if (!hasIntro()) {
        return;
    }
    if (m_heard.chain) {
        m_heard.chain->setPlaying(false);
    }
    m_state = State::Paused;
    m_awaitingFollower = false;
    m_shot.stop();
}

void GStreamerEngine::stop() {
    // Stopped means nothing sounds afterwards: an intro still opening is dropped too.
    m_startRequest.reset();
    m_start = {};
    pause();
    if (hasIntro()) {
        m_state = State::Stopped;
    }
}

void GStreamerEngine::release() {
    EngineWorkers::drop(m_start.job);
    m_startRequest.reset();
    m_start = {};
    clearFollower();
    forgetHeard();
}

void GStreamerEngine::forgetHeard() {
    dropHeardJob();
    m_awaitingFollower = false;
    if (m_heard.chain) {
        m_heard.chain->setPlaying(false);
    }
    m_heard = {};
    m_state = State::Stopped;
    m_atEnd = false;
    m_introOver = false;
    m_seekTarget.reset();
    m_poll.stop();
    m_shot.stop();
}

void GStreamerEngine::seek(double seconds) {
    if (!hasIntro()) {
        return;
    }
    const double duration = m_heard.facts.duration;
    const double to = std::clamp(seconds, 0.0, duration > 0.0 ? duration : std::max(0.0, seconds));
    if (m_heardAway) {
        m_resumeAt = to;
        m_movedWhileAway = true;
        return;
    }
    drainBus();
    m_atEnd = false;
    m_heard.chain->seek(m_output.rate, to);
    m_seekTarget = to;
    tick();
}

MediaEngine::State GStreamerEngine::state() const {
    return hasIntro() ? m_state : State::Stopped;
}

void GStreamerEngine::settleSeek() const {
    if (m_seekTarget && !m_heard.chain->isSettling()) {
        m_seekTarget.reset();
    }
}

double GStreamerEngine::position() const {
    if (m_heardAway) {
        return m_resumeAt;
    }
    if (!m_heard.chain) {
        return 0.0;
    }
    drainBus();
    if (m_atEnd && m_heard.facts.duration > 0.0) {
        return m_heard.facts.duration;
    }
    settleSeek();
    if (m_seekTarget) {
        return *m_seekTarget;
    }
    return m_heard.chain->position().value_or(0.0);
}

MediaFacts GStreamerEngine::facts() const {
    return hasIntro() ? m_heard.facts : MediaFacts{};
}

bool GStreamerEngine::atEnd() const {
    drainBus();
    return m_heard.chain && m_atEnd;
}

void GStreamerEngine::setRate(double rate) {
    if (rate <= 0.0 || rate == m_output.rate) {
        return;
    }
    const double at = position();
    m_output.rate = rate;
    if (m_heardAway) {
        m_movedWhileAway = true;
    } else if (m_heard.chain) {
        m_heard.chain->seek(rate, at);
        m_seekTarget = at;
        m_atEnd = false;
        tick();
    }
}

void GStreamerEngine::setVolume(double linear) {
    m_output.volume = std::clamp(linear, 0.0, 1.0);
    for (Held* held : {&m_heard, &m_follower}) {
        if (held->chain) {
            held->chain->applyLevels(m_output.volume, m_output.balance);
        }
    }
}

void GStreamerEngine::setBalance(double balance) {
    m_output.balance = std::clamp(balance, -1.0, 1.0);
    for (Held* held : {&m_heard, &m_follower}) {
        if (held->chain) {
            held->chain->applyLevels(m_output.volume, m_output.balance);
        }
    }
}

void GStreamerEngine::drainBus() const {
    if (!m_heard.chain) {
        return;
    }
    while (MessagePtr message{gst_bus_pop(m_heard.chain->bus())}) {
        const GstMessageType type = GST_MESSAGE_TYPE(message.get());
        // An error while playing ends the file as its end would.
        if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
            m_atEnd = true;
        }
    }
}

std::optional<double> GStreamerEngine::introEnd() const {
    const double start = m_heard.facts.startOffset;
    const double duration = m_heard.facts.duration;
    if (!m_heard.request.length) {
        return duration > 0.0 ? std::optional(duration) : std::nullopt;
    }
    double length = *m_heard.request.length;
    if (duration > 0.0) {
        length = std::min(length, duration - start);
    }
    return start + std::max(length, ShortestIntro);
}

double GStreamerEngine::prepareLead() const {
    if (m_prepareTimes.empty()) {
        return FirstPrepareLead;
    }
    std::vector<double> times(m_prepareTimes.begin(), m_prepareTimes.end());
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

double GStreamerEngine::timeLeft() const {
    const std::optional<double> end = introEnd();
    if (!m_heard.chain || !end) {
        return 0.0;
    }
    return (*end - position()) / m_output.rate;
}

void GStreamerEngine::tick() {
    m_shot.stop();
    drainBus();
    if (!m_heard.chain || m_state != State::Playing || m_introOver || m_awaitingFollower) {
        return;
    }
    double left = 0.0;
    if (!m_atEnd) {
        const std::optional<double> end = introEnd();
        if (!end) {
            return; // to the file's end, whose length is unknown: the poll sees it
        }
        left = (*end - position()) / m_output.rate;
    }
    if (left <= MarkTolerance) {
        introReachedEnd();
        return;
    }
    // A follower that waited long is made ready again just before its turn; the switch
    // begins early by what that takes, so the heard intro still sounds meanwhile.
    double lead = 0.0;
    if (m_followerPhase == FollowerPhase::Ready && !followerIsFresh()) {
        lead = prepareLead();
        if (left <= lead + MarkTolerance) {
            prepareFollower();
            lead = 0.0;
        }
    }
    const double wait = left - lead;
    if (wait * 1000.0 <= PollMs + SlackMs) {
        m_shot.start(static_cast<int>(std::lround(std::max(0.0, wait) * 1000.0)));
    }
}

void GStreamerEngine::introReachedEnd() {
    m_shot.stop();
    const quint64 heard = m_heard.request.id;
    switch (m_followerPhase) {
    case FollowerPhase::Ready:
        if (followerIsFresh()) {
            switchToFollower();
        } else {
            m_awaitingFollower = true;
            prepareFollower();
        }
        return;
    case FollowerPhase::Opening:
    case FollowerPhase::Preparing:
        m_awaitingFollower = true;
        return;
    case FollowerPhase::Failed: {
        const quint64 failed = m_follower.request.id;
        const Failure failure = m_followerFailure;
        const QString why = m_followerWhy;
        clearFollower();
        emit introFailed(failed, failure, why);
        break;
    }
    case FollowerPhase::None:
        break;
    }
    if (m_heard.request.id == heard && hasIntro() && !m_introOver) {
        m_introOver = true;
        emit introEnded(heard);
    }
}

void GStreamerEngine::switchToFollower() {
    qCDebug(lcTiming) << "switch; left" << timeLeft() * 1000.0 << "ms; follower waited"
                      << m_follower.chain->msSinceReady() << "ms";
    Held next = std::move(m_follower);
    clearFollower();
    const quint64 id = next.request.id;
    const MediaFacts facts = next.facts;
    hear(std::move(next), true);
    emit introStarted(id, facts);
}

} // namespace Gst
} // namespace Brindlecue
