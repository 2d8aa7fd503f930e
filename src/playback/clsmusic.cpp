/*
 * Adapts a MediaEngine to the player's units. It converts between hundredths of a decibel and
 * linear gain, scales balance from ±10000 to ±1, clamps positions and rates, and substitutes 0
 * when an engine read gives no value. setFileName opens the file and caches whether it has audio
 * and video, and Release clears those flags with the file name.
 */
#include "clsmusic.h"

#include "platform/mediaengine.h"

#include <algorithm>
#include <cmath>

namespace Brindlecue {

namespace {

// Silence, -10000 hundredths, is -100 dB, and FullLevel, 0, is the loudest level, so a volume
// never amplifies.
constexpr int Silence = -10000;
constexpr int FullLevel = 0;
constexpr int BalanceLimit = 10000;
constexpr double SlowestRate = 0.1;

// A level is hundredths of a decibel, so the gain is 10^(level/100/20). Example: -600 gives
// 10^-0.3 ≈ 0.501. A level at or below Silence gives exactly 0 instead of 10^-5.
double linearFromHundredthsOfDecibel(int level) {
    return level <= Silence ? 0.0 : std::pow(10.0, level / 2000.0);
}

// The inverse, rounded to the nearest hundredth of a decibel. Example: 0.5 gives 2000·log10(0.5) ≈
// -602.06, so -602. A gain above 1 clamps to 0.
int hundredthsOfDecibelFromLinear(double linear) {
    if (linear <= 0.0) {
        return Silence;
    }
    return std::clamp(static_cast<int>(std::lround(2000.0 * std::log10(linear))), Silence, FullLevel);
}

} // namespace

clsMusic::clsMusic(std::unique_ptr<MediaEngine> engine)
    : m_engine(std::move(engine)) {}

clsMusic::~clsMusic() = default;

int clsMusic::Width() const {
    return m_hasVideo ? m_engine->videoWidth() : 0;
}

int clsMusic::Height() const {
    return m_hasVideo ? m_engine->videoHeight() : 0;
}

void clsMusic::setFileName(const QString& path) {
    m_fileName = path;
    m_engine->open(path);
    m_hasAudio = m_engine->hasAudio();
    m_hasVideo = m_engine->hasVideo();
}

void clsMusic::prepare(const QString& path) {
    m_engine->prepare(path);
}

double clsMusic::switchLead(const QString& path) const {
    return path.isEmpty() ? 0.0 : m_engine->switchLead(path);
}

void clsMusic::Play() {
    if (m_fileName.isEmpty()) {
        return;
    }
    // Only an exact match with the end restarts from 0. The isOpen check keeps an unopened engine,
    // whose position and duration both read 0, from being seeked.
    if (m_engine->isOpen() && Position() == duration()) {
        setPosition(0.0);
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
    m_engine->close();
    m_fileName.clear();
    m_hasAudio = false;
    m_hasVideo = false;
}

double clsMusic::Position() const {
    return m_engine->position().value_or(0.0);
}

void clsMusic::setPosition(double seconds) {
    // duration() reads 0 when the length is unknown, so every seek then lands on 0.
    if (seconds < 0.0) {
        seconds = 0.0;
    } else if (seconds > duration()) {
        seconds = duration();
    }
    m_engine->seek(seconds);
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
    return PlayerState::Stopped;
}

double clsMusic::Speed() const {
    return m_engine->rate().value_or(0.0);
}

void clsMusic::setSpeed(double rate) {
    m_engine->setRate(std::max(rate, SlowestRate));
}

double clsMusic::duration() const {
    return m_engine->duration().value_or(0.0);
}

int clsMusic::Volume() const {
    const auto linear = m_engine->volume();
    // A volume the engine can't report reads as 0, the same value as full level.
    return linear ? hundredthsOfDecibelFromLinear(*linear) : 0;
}

void clsMusic::setVolume(int hundredthsOfDecibel) {
    m_engine->setVolume(linearFromHundredthsOfDecibel(std::clamp(hundredthsOfDecibel, Silence, FullLevel)));
}

int clsMusic::Balance() const {
    const auto balance = m_engine->balance();
    // Example: an engine balance of 0.25 gives 2500.
    return balance ? static_cast<int>(std::lround(*balance * BalanceLimit)) : 0;
}

void clsMusic::setBalance(int balance) {
    // Example: -12000 clamps to -10000 and becomes -1.0.
    m_engine->setBalance(static_cast<double>(std::clamp(balance, -BalanceLimit, BalanceLimit)) /
                         BalanceLimit);
}

bool clsMusic::isPlayable() const {
    return m_engine->isOpen();
}

bool clsMusic::atEnd() const {
    return m_engine->atEnd();
}

bool clsMusic::hasSilentOutput() const {
    return m_engine->silentOutput();
}

} // namespace Brindlecue
