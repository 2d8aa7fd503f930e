/*
 * Adapts a MediaEngine to the player's units and ids. Volume in hundredths of a decibel is
 * converted to and from a linear gain, balance -10000..10000 is scaled to -1..1, and positions and
 * speeds are clamped before they reach the engine. Each start or follow takes a fresh id from
 * nextId and records its path in m_paths. Entries leave m_paths when a newer intro starts, when a
 * non-heard intro fails, when followWith is refused, or on Release. Engine signals are re-emitted,
 * with the path added for started and failed intros.
 */
#include "clsmusic.h"

#include <algorithm>
#include <cmath>

namespace Brindlecue {

namespace {

constexpr int Silence = -10000;
constexpr int FullLevel = 0;
constexpr int BalanceLimit = 10000;
constexpr double SlowestRate = 0.1;

// Every 2000 hundredths is a factor of ten in gain: 0 gives 1.0, -2000 gives 0.1 and -6000 gives
// 0.001. Silence or below gives exactly 0.0.
double linearFromHundredthsOfDecibel(int level) {
    return level <= Silence ? 0.0 : std::pow(10.0, level / 2000.0);
}

// Inverse of the above. For example, 0.5 gives 2000*log10(0.5) = -602.06, which rounds to -602. A
// gain above 1 clamps to 0, and zero or negative gain gives Silence.
int hundredthsOfDecibelFromLinear(double linear) {
    if (linear <= 0.0) {
        return Silence;
    }
    return std::clamp(static_cast<int>(std::lround(2000.0 * std::log10(linear))), Silence, FullLevel);
}

} // namespace

clsMusic::clsMusic(std::unique_ptr<MediaEngine> engine, QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine)) {
    qRegisterMetaType<MediaFacts>();
    qRegisterMetaType<MediaEngine::Failure>();
    connect(m_engine.get(), &MediaEngine::introStarted, this, [this](quint64 id, const MediaFacts& facts) {
        // Older intros can no longer be heard nor start.
        m_paths.removeIf([id](const auto& entry) { return entry.key() < id; });
        // The path is looked up after pruning; only keys below id were removed, so id's own entry
        // is still found.
        emit introStarted(id, m_paths.value(id), facts);
    });
    connect(m_engine.get(), &MediaEngine::introFailed, this,
            [this](quint64 id, MediaEngine::Failure failure, const QString& why) {
                // Emitted before removal so the path is still found. The heard intro keeps its
                // entry so heardFile still answers.
                emit introFailed(id, m_paths.value(id), failure, why);
                if (id != heardIntro()) {
                    m_paths.remove(id);
                }
            });
    connect(m_engine.get(), &MediaEngine::introEnded, this, &clsMusic::introEnded);
    connect(m_engine.get(), &MediaEngine::overviewReady, this, &clsMusic::overviewReady);
    connect(m_engine.get(), &MediaEngine::soundOutputLost, this, &clsMusic::soundOutputLost);
    connect(m_engine.get(), &MediaEngine::soundOutputBack, this, &clsMusic::soundOutputBack);
}

clsMusic::~clsMusic() = default;

int clsMusic::Width() const {
    return HasVideo() ? m_engine->facts().videoWidth : 0;
}

int clsMusic::Height() const {
    return HasVideo() ? m_engine->facts().videoHeight : 0;
}

void clsMusic::setFileName(const QString& path) {
    m_fileName = path;
    // The path is stored before the engine is started, so a signal for this id can find it.
    const quint64 id = nextId();
    m_paths.insert(id, path);
    m_engine->start({id, path, std::nullopt, true});
}

quint64 clsMusic::startIntro(const QString& path, std::optional<double> length) {
    m_fileName = path;
    const quint64 id = nextId();
    m_paths.insert(id, path);
    m_engine->start({id, path, length, false});
    return id;
}

quint64 clsMusic::followWith(const QString& path, std::optional<double> length) {
    const quint64 id = nextId();
    m_paths.insert(id, path);
    if (!m_engine->follow({id, path, length, false})) {
        // Ids start at 1, so 0 never names an intro and can signal refusal.
        m_paths.remove(id);
        return 0;
    }
    return id;
}

bool clsMusic::clearFollower() {
    return m_engine->follow({});
}

void clsMusic::setIntroLength(std::optional<double> length) {
    m_engine->setLength(length);
}

void clsMusic::setIntroOptions(const IntroOptions& options) {
    m_engine->setIntroOptions(options);
}

quint64 clsMusic::heardIntro() const {
    return m_engine->currentIntro();
}

MediaFacts clsMusic::facts() const {
    return m_engine->facts();
}

std::shared_ptr<const SongOverview> clsMusic::overview() const {
    return m_engine->overview();
}

bool clsMusic::atEnd() const {
    return m_engine->atEnd();
}

void clsMusic::Play() {
    // Nothing to play until a path was given; Release clears it again.
    if (m_fileName.isEmpty()) {
        return;
    }
    m_engine->play();
}

void clsMusic::Pause() {
    m_engine->pause();
}

void clsMusic::StopPlaying() {
    m_engine->stop();
}

void clsMusic::Release() {
    m_engine->release();
    m_fileName.clear();
    m_paths.clear();
}

double clsMusic::Position() const {
    return m_engine->position();
}

void clsMusic::setPosition(double seconds) {
    // A file whose length is not known is not held at 0: the engine stops it at its end.
    const double length = duration();
    // With duration 180, a request for 200 seeks to 180 and -5 seeks to 0. When the duration is 0
    // (unknown), only the lower bound applies.
    m_engine->seek(length > 0.0 ? std::clamp(seconds, 0.0, length) : std::max(0.0, seconds));
}

PlayerState clsMusic::State() const {
    switch (m_engine->state()) {
    case MediaEngine::State::Playing:
        return PlayerState::Playing;
    case MediaEngine::State::Paused:
        return PlayerState::Paused;
    case MediaEngine::State::Stopped:
        break;
    }
    // Any engine state not listed also reads as Stopped.
    return PlayerState::Stopped;
}

double clsMusic::Speed() const {
    return m_engine->currentIntro() != 0 ? m_engine->rate() : 0.0;
}

void clsMusic::setSpeed(double rate) {
    // A rate of 0 or a negative rate becomes 0.1.
    m_engine->setRate(std::max(rate, SlowestRate));
}

double clsMusic::duration() const {
    return m_engine->currentIntro() != 0 ? m_engine->facts().duration : 0.0;
}

int clsMusic::Volume() const {
    return hundredthsOfDecibelFromLinear(m_engine->volume());
}

void clsMusic::setVolume(int hundredthsOfDecibel) {
    // For example, -20000 clamps to -10000 and sets gain 0.0, while 500 clamps to 0 and sets full
    // gain.
    m_engine->setVolume(linearFromHundredthsOfDecibel(std::clamp(hundredthsOfDecibel, Silence, FullLevel)));
}

int clsMusic::Balance() const {
    // An engine balance of 0.25 reads as 2500.
    return static_cast<int>(std::lround(m_engine->balance() * BalanceLimit));
}

void clsMusic::setBalance(int balance) {
    // 15000 clamps to 10000 and sets 1.0; -5000 sets -0.5.
    m_engine->setBalance(static_cast<double>(std::clamp(balance, -BalanceLimit, BalanceLimit)) /
                         BalanceLimit);
}

bool clsMusic::HasAudio() const {
    // With no intro heard (id 0), the engine's facts are ignored.
    return m_engine->currentIntro() != 0 && m_engine->facts().hasAudio;
}

bool clsMusic::HasVideo() const {
    return m_engine->currentIntro() != 0 && m_engine->facts().hasVideo;
}

} // namespace Brindlecue
