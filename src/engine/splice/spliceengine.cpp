#include "spliceengine.h"

#include <algorithm>
#include <cmath>

#include <QDeadlineTimer>

#include "audiooutput.h"
#include "core/mailbox.h"
#include "decoder.h"
#include "introcut.h"
#include "outputkeeper.h"

namespace Brindlecue::Splice {

namespace {

// Two cores are the rule: one decodes the intro asked for now while the other works ahead.
constexpr int DecoderThreads = 2;

// A decoder no longer wanted comes down on a thread of its own: going to NULL can hang on a
// stalled source, and whoever let go of it (the output's streaming thread, say) goes on.
void retireDecoder(std::unique_ptr<Decoder> decoder) {
    auto held = std::make_shared<std::unique_ptr<Decoder>>(std::move(decoder));
    runInBackground([held] { held->reset(); });
}

// How far past what is heard a command takes effect when the output can be rewound: the time
// the output needs to take the frames made again (its streaming thread may be waiting for room
// in the sink for a chunk, and the sound server has to take them before it plays them).
constexpr qint64 CatchUpLeadFrames = OutputRate * 25 / 1000;

QString timedOut() {
    return QStringLiteral("The file was not ready in time.");
}

} // namespace

SpliceEngine::SpliceEngine()
    : m_mailbox(std::make_shared<Mailbox>(this))
    , m_workers(DecoderThreads) {
    gst_init(nullptr, nullptr);
    qRegisterMetaType<MediaFacts>();
    qRegisterMetaType<MediaEngine::Failure>();
    m_splicer =
        std::make_shared<Splicer>([mailbox = m_mailbox, this] { mailbox->post([this] { hearNews(); }); });
    m_newsTimer.setSingleShot(true);
    m_newsTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_newsTimer, &QTimer::timeout, this, &SpliceEngine::hearNews);
    // The sink is chosen now (the environment may change later); the output is opened when
    // something is to be heard.
    m_output = std::make_unique<OutputKeeper>(m_splicer, AudioOutput::chosen());
    connect(m_output.get(), &OutputKeeper::lost, this, &MediaEngine::soundOutputLost);
    connect(m_output.get(), &OutputKeeper::back, this, &MediaEngine::soundOutputBack);
    connect(&m_overviews, &OverviewKeeper::ready, this, [this](const QString& path) {
        if (m_heard.request.id != 0 && m_heard.request.path == path) {
            emit overviewReady(m_heard.request.id);
        }
    });
}

SpliceEngine::~SpliceEngine() {
    m_mailbox->close();
    m_newsTimer.stop();
    m_output.reset();
    m_splicer->dropAll();
}

SpliceEngine::Opening SpliceEngine::open(const IntroRequest& request, Role role) {
    const quint64 ticket = ++m_lastTicket;
    const IntroOptions options = m_options;
    const auto priority =
        role == Role::Start ? WorkerThreads::Priority::Urgent : WorkerThreads::Priority::Ahead;
    WorkerThreads::TicketPtr job =
        m_workers.run(priority, [mailbox = m_mailbox, path = request.path, length = request.length, options,
                                 role, ticket, this] {
            auto outcome = std::make_shared<Preparation>(
                prepareIntro(path, length, options, QDeadlineTimer(openLimitMs()), &retireDecoder));
            mailbox->post([this, role, ticket, outcome] { opened(role, ticket, *outcome); });
        });
    QTimer::singleShot(openLimitMs(), Qt::PreciseTimer, this, [this, role, ticket] {
        const Opening& opening = role == Role::Start ? m_startOpening : m_followerOpening;
        if (opening.ticket != ticket) {
            return;
        }
        // Whatever still hangs is left to its worker; another takes its place.
        m_workers.abandon(opening.job);
        opened(role, ticket, {nullptr, Failure::TimedOut, timedOut()});
    });
    return {ticket, std::move(job)};
}

void SpliceEngine::opened(Role role, quint64 ticket, const Preparation& outcome) {
    if (role == Role::Start) {
        if (ticket != m_startOpening.ticket || !m_start) {
            return;
        }
        m_startOpening = {};
        if (!outcome.intro) {
            const quint64 id = m_start->request.id;
            m_start.reset();
            emit introFailed(id, outcome.failure, outcome.why);
            return;
        }
        m_start->prepared = outcome.intro;
        wantOverview(*m_start);
        startReady();
        return;
    }
    if (ticket != m_followerOpening.ticket || !m_follower) {
        return;
    }
    m_followerOpening = {};
    if (!outcome.intro) {
        followerFailed(outcome.failure, outcome.why);
        return;
    }
    m_follower->prepared = outcome.intro;
    wantOverview(*m_follower);
    catchUp(); // a follower waited for may end a silence that the output holds queued
    m_splicer->follow(m_follower->request.id, spliced(*m_follower));
}

std::optional<qint64> SpliceEngine::markOf(const Held& held) const {
    if (!held.request.length || !held.prepared) {
        return std::nullopt;
    }
    return held.prepared->startFrame + framesFor(std::max(*held.request.length, ShortestIntro));
}

Splicer::Intro SpliceEngine::spliced(const Held& held) const {
    Splicer::Intro intro;
    intro.id = held.request.id;
    if (held.prepared) {
        intro.sound = held.prepared->sound;
        intro.startFrame = held.prepared->startFrame;
        intro.markFrame = markOf(held);
        intro.fadeFrames = framesFor(std::max(0, held.prepared->options.fadeMs) / 1000.0);
    }
    return intro;
}

void SpliceEngine::wantOverview(const Held& held) {
    QStringList about;
    const auto of = [](const std::optional<Held>& some) { return some ? &*some : nullptr; };
    for (const Held* some :
         std::initializer_list<const Held*>{&m_heard, of(m_start), of(m_incoming), of(m_follower), &held}) {
        if (some != nullptr && some->request.id != 0) {
            about.append(some->request.path);
        }
    }
    m_overviews.keepOnly(about);
    // The hook shown is about as long as a chorus when the intro lasts to the file's end.
    constexpr double HookOfWholeFile = 15.0;
    m_overviews.want(held.request.path, held.request.length.value_or(HookOfWholeFile),
                     held.prepared ? held.prepared->analysis : nullptr);
}

void SpliceEngine::announce(quint64 id, const MediaFacts& facts) {
    emit introStarted(id, facts);
    if (m_heard.request.id == id && m_overviews.find(m_heard.request.path)) {
        emit overviewReady(id);
    }
}

std::shared_ptr<const SongOverview> SpliceEngine::overview() const {
    return m_heard.request.id != 0 ? m_overviews.find(m_heard.request.path) : nullptr;
}

MediaFacts SpliceEngine::factsOf(const Held& held) const {
    MediaFacts facts = held.prepared ? held.prepared->facts : MediaFacts{};
    facts.silentOutput = m_output->missing();
    return facts;
}

void SpliceEngine::dropStart() {
    // Its worker (one that hangs on a file that never opens, say) is left to itself, and
    // another takes its place: what comes next never waits behind it.
    m_workers.drop(m_startOpening.job);
    m_start.reset();
    m_startOpening = {};
}

void SpliceEngine::dropFollowerOpening() {
    m_workers.drop(m_followerOpening.job);
    m_followerOpening = {};
}

void SpliceEngine::start(const IntroRequest& intro) {
    if (intro.id == 0) {
        return;
    }
    dropStart();
    m_start = Held{intro, nullptr};
    m_output->setWanted(!intro.paused);
    std::optional<Held>* decoded = nullptr;
    for (std::optional<Held>* held : {&m_follower, &m_spare}) {
        if (*held && (*held)->prepared && (*held)->request.path == intro.path &&
            (*held)->prepared->options == m_options) {
            decoded = held;
            break;
        }
    }
    // A follower the splicer has begun already stays what it is (it is heard, and said so).
    if (decoded == &m_follower) {
        catchUp();
    }
    if (decoded == &m_follower && !m_splicer->follow(m_follower->request.id, {})) {
        decoded = nullptr;
    }
    if (decoded != nullptr) {
        // Decoded already: it only has to be handed over (after this call).
        auto outcome = std::make_shared<Preparation>(Preparation{std::move((*decoded)->prepared), {}, {}});
        if (decoded == &m_follower) {
            m_follower.reset();
            dropFollowerOpening();
            m_followerFailure.reset();
        }
        m_spare.reset();
        const quint64 ticket = ++m_lastTicket;
        m_startOpening = {ticket, nullptr};
        QMetaObject::invokeMethod(
            this, [this, ticket, outcome] { opened(Role::Start, ticket, *outcome); }, Qt::QueuedConnection);
        return;
    }
    m_spare.reset();
    m_startOpening = open(intro, Role::Start);
}

void SpliceEngine::startReady() {
    if (!m_start || !m_start->prepared) {
        return;
    }
    Held held = std::move(*m_start);
    m_start.reset();
    const quint64 id = held.request.id;
    if (held.request.paused) {
        catchUp();
        m_splicer->hear(spliced(held), false);
        m_incoming.reset();
        m_heard = std::move(held);
        m_state = State::Paused;
        m_atEnd = false;
        m_seekTo.reset();
        announce(id, factsOf(m_heard));
        return;
    }
    // Heard once the output plays its first frame (hearNews).
    catchUp();
    m_splicer->hear(spliced(held), true);
    m_incoming = std::move(held);
    m_state = State::Playing;
}

bool SpliceEngine::follow(const IntroRequest& intro) {
    const quint64 replaced = m_follower ? m_follower->request.id : 0;
    // Known to the splicer at once: the heard intro fades out at its end even if the follower
    // is still being decoded then. Decided under the splicer's lock: in time, or not at all.
    catchUp();
    if (!m_splicer->follow(replaced, intro.id != 0 ? spliced(Held{intro, nullptr}) : Splicer::Intro{})) {
        return false;
    }
    if (m_follower && m_follower->prepared) {
        m_spare = std::move(m_follower);
    }
    m_follower.reset();
    dropFollowerOpening();
    m_followerFailure.reset();
    if (intro.id == 0) {
        return true;
    }
    m_follower = Held{intro, nullptr};
    m_followerOpening = open(intro, Role::Follower);
    return true;
}

void SpliceEngine::followerFailed(Failure failure, const QString& why) {
    // The heard intro plays on past its end; the failure is told when that end is heard.
    m_followerFailure = std::make_pair(failure, why);
    catchUp();
    m_splicer->follow(m_follower ? m_follower->request.id : 0, {});
}

void SpliceEngine::setLength(std::optional<double> length) {
    if (m_heard.request.id == 0) {
        return;
    }
    m_heard.request.length = length;
    catchUp();
    m_splicer->setMark(m_heard.request.id, markOf(m_heard));
}

void SpliceEngine::play() {
    if (m_heard.request.id == 0) {
        return;
    }
    if (m_atEnd) {
        seek(0.0);
    }
    catchUp();
    m_splicer->setPlaying(true);
    m_state = State::Playing;
    m_output->setWanted(true);
}

void SpliceEngine::pause() {
    if (m_heard.request.id == 0) {
        return;
    }
    catchUp();
    m_splicer->setPlaying(false);
    m_state = State::Paused;
    m_output->setWanted(false);
}

void SpliceEngine::stop() {
    // Stopped means nothing sounds afterwards: an intro still opening is dropped too.
    dropStart();
    m_output->setWanted(false);
    if (m_incoming) {
        // Handed over but not heard yet: it is where the audition stands now.
        m_heard = std::move(*m_incoming);
        m_incoming.reset();
    }
    if (m_heard.request.id == 0) {
        return;
    }
    catchUp();
    m_splicer->setPlaying(false);
    m_state = State::Stopped;
}

void SpliceEngine::release() {
    dropStart();
    m_incoming.reset();
    m_follower.reset();
    m_spare.reset();
    dropFollowerOpening();
    m_output->setWanted(false);
    m_followerFailure.reset();
    catchUp();
    m_splicer->clear();
    m_heard = {};
    m_state = State::Stopped;
    m_atEnd = false;
    m_seekTo.reset();
    m_news.clear();
    m_overviews.keepOnly({});
}

void SpliceEngine::seek(double seconds) {
    if (m_heard.request.id == 0 || !m_heard.prepared) {
        return;
    }
    const double duration = m_heard.prepared->facts.duration;
    const double to = std::clamp(seconds, 0.0, duration > 0.0 ? duration : std::max(0.0, seconds));
    const qint64 frame = framesFor(to);
    catchUp();
    const qint64 from = m_splicer->producedFrames();
    // Only the intro heard moves (not one the output has begun meanwhile, nor one coming in).
    const std::optional<bool> decoderMoves = m_splicer->seek(m_heard.request.id, frame);
    if (!decoderMoves) {
        return;
    }
    m_atEnd = false;
    m_seekTo = to;
    // The fade out at the old place is heard first.
    m_seekFromOutFrame = from + framesFor(std::max(0, m_heard.prepared->options.fadeMs) / 1000.0);
    if (*decoderMoves) {
        m_workers.run(WorkerThreads::Priority::Urgent,
                      [sound = m_heard.prepared->sound, frame] { sound->seekDecoder(frame); });
    }
}

MediaEngine::State SpliceEngine::state() const {
    return m_heard.request.id != 0 ? m_state : State::Stopped;
}

double SpliceEngine::position() const {
    if (m_heard.request.id == 0 || !m_heard.prepared) {
        return 0.0;
    }
    const double duration = m_heard.prepared->facts.duration;
    if (m_atEnd && duration > 0.0) {
        return duration;
    }
    const std::optional<qint64> heard = m_output->heardFrame();
    if (m_seekTo) {
        if (!heard || *heard < m_seekFromOutFrame) {
            return *m_seekTo;
        }
    }
    if (heard) {
        if (const auto stretch = m_splicer->stretchAt(*heard); stretch && stretch->id == m_heard.request.id) {
            return secondsFor(stretch->filePos +
                              static_cast<double>(*heard - stretch->outFrame) * stretch->step);
        }
    }
    if (const std::optional<double> standing = m_splicer->standing(m_heard.request.id)) {
        return secondsFor(*standing);
    }
    return m_heard.prepared->facts.startOffset;
}

MediaFacts SpliceEngine::facts() const {
    return m_heard.request.id != 0 ? factsOf(m_heard) : MediaFacts{};
}

bool SpliceEngine::atEnd() const {
    return m_heard.request.id != 0 && m_atEnd;
}

void SpliceEngine::setRate(double rate) {
    if (rate <= 0.0) {
        return;
    }
    m_rate = rate;
    catchUp();
    m_splicer->setStep(rate);
}

void SpliceEngine::setVolume(double linear) {
    m_volume = std::clamp(linear, 0.0, 1.0);
    m_output->setVolume(m_volume);
    catchUp(); // made again at the new level
}

void SpliceEngine::setBalance(double balance) {
    m_balance = std::clamp(balance, -1.0, 1.0);
    m_output->setBalance(m_balance);
    catchUp();
}

void SpliceEngine::catchUp() {
    if (!m_output->rewindable()) {
        return;
    }
    const std::optional<qint64> heard = m_output->heardFrame();
    if (!heard) {
        return;
    }
    if (const std::optional<qint64> from = m_splicer->rewind(*heard + CatchUpLeadFrames)) {
        // What the splicer makes again it tells again.
        std::erase_if(m_news, [from](const Splicer::Event& event) { return event.outFrame >= *from; });
    }
}

void SpliceEngine::hearNews() {
    for (const Splicer::Event& event : m_splicer->takeEvents()) {
        m_news.push_back(event);
    }
    m_newsTimer.stop();
    const std::optional<qint64> heard = m_output->heardFrame();
    while (!m_news.empty() && heard && m_news.front().outFrame <= *heard) {
        const Splicer::Event event = m_news.front();
        m_news.pop_front();
        heardEvent(event, *heard); // may start, follow or release: the queue is read afresh each turn
    }
    if (!m_news.empty()) {
        const qint64 wait =
            heard ? static_cast<qint64>(std::ceil(static_cast<double>(m_news.front().outFrame - *heard) *
                                                  1000.0 / OutputRate))
                  : 10;
        m_newsTimer.start(static_cast<int>(std::clamp<qint64>(wait, 1, 1000)));
    }
}

void SpliceEngine::heardEvent(const Splicer::Event& event, qint64 heardFrame) {
    switch (event.kind) {
    case Splicer::EventKind::Began: {
        std::optional<Held>* began = nullptr;
        if (m_incoming && m_incoming->request.id == event.id) {
            began = &m_incoming;
        } else if (m_follower && m_follower->prepared && m_follower->request.id == event.id) {
            began = &m_follower;
            m_followerOpening = {};
            m_followerFailure.reset();
        } else if (m_spare && m_spare->request.id == event.id) {
            began = &m_spare; // taken back after the splicer had already begun it
        }
        if (began == nullptr) {
            return;
        }
        m_heard = std::move(**began);
        began->reset();
        m_atEnd = false;
        m_seekTo.reset();
        MediaFacts facts = factsOf(m_heard);
        facts.heardAtMs =
            QDeadlineTimer::current().deadline() - (heardFrame - event.outFrame) * 1000 / OutputRate;
        announce(event.id, facts);
        return;
    }
    case Splicer::EventKind::Ended:
        if (event.id != m_heard.request.id) {
            return;
        }
        if (m_followerFailure && m_follower) {
            const quint64 failed = m_follower->request.id;
            const auto [failure, why] = *m_followerFailure;
            m_follower.reset();
            m_followerFailure.reset();
            emit introFailed(failed, failure, why);
        }
        if (event.id == m_heard.request.id) {
            emit introEnded(event.id);
        }
        return;
    case Splicer::EventKind::AtEnd:
        if (event.id == m_heard.request.id) {
            m_atEnd = true;
        }
        return;
    }
}

} // namespace Brindlecue::Splice
