#include "splicer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "introcut.h"

namespace Brindlecue::Splice {

namespace {

// How far ahead of what it plays the splicer takes decoded frames in.
constexpr qint64 ReadAhead = OutputRate / 4;
// How much of what was played a sound keeps (a short seek back needs no decoder).
constexpr qint64 KeptBehind = OutputRate;
// How much of the log is kept: more than any output holds queued.
constexpr qint64 LogSpan = OutputRate * 5;

} // namespace

Splicer::Splicer(std::function<void()> notify)
    : m_notify(std::move(notify)) {}

Splicer::Track Splicer::trackOf(const Intro& intro) {
    Track track;
    track.id = intro.id;
    track.sound = intro.sound;
    track.pos = static_cast<double>(intro.startFrame);
    track.mark = intro.markFrame;
    track.fade = intro.fadeFrames;
    return track;
}

bool Splicer::sounding() const {
    return m_playing && m_current.sound && m_current.begun && !m_current.atEnd && m_current.fade > 0;
}

void Splicer::startFadeOut() {
    m_fadeOutLength = m_current.fade;
    m_fadeOutLeft = m_current.fade;
}

void Splicer::hear(Intro intro, bool playing) {
    const std::lock_guard lock(m_mutex);
    m_clearAfter = false;
    if (m_fadeOutLeft > 0 || sounding()) {
        if (m_fadeOutLeft == 0) {
            startFadeOut();
        }
        m_incoming = trackOf(intro);
        m_playingAfter = playing;
        return;
    }
    m_incoming.reset();
    m_current = trackOf(intro);
    m_playing = playing;
}

bool Splicer::follow(quint64 replaced, Intro intro) {
    const std::lock_guard lock(m_mutex);
    if (replaced != 0 && m_follower.id != replaced && m_current.id == replaced) {
        return false; // it took over already (what is queued ahead of the ear holds it)
    }
    m_follower = intro.id != 0 ? trackOf(intro) : Track{};
    return true;
}

void Splicer::followerReady(quint64 id, std::shared_ptr<Sound> sound) {
    const std::lock_guard lock(m_mutex);
    if (m_follower.id == id && id != 0) {
        m_follower.sound = std::move(sound);
    }
}

void Splicer::setPlaying(bool playing) {
    const std::lock_guard lock(m_mutex);
    if (m_fadeOutLeft > 0) {
        if (!m_incoming && !m_clearAfter && playing) {
            // Going on again before the fade out ended: it fades in from where it stands.
            m_fadeOutLeft = 0;
            m_current.sinceOn = 0;
            m_playing = true;
            return;
        }
        m_playingAfter = playing;
        return;
    }
    if (!playing && sounding()) {
        startFadeOut();
        m_playingAfter = false;
        return;
    }
    if (playing && !m_playing) {
        m_current.sinceOn = 0;
    }
    m_playing = playing;
}

bool Splicer::seek(qint64 frame) {
    const std::lock_guard lock(m_mutex);
    Track& track = m_incoming ? *m_incoming : m_current;
    track.pos = static_cast<double>(frame);
    track.markPassed = false;
    track.atEnd = false;
    track.sinceOn = 0;
    return track.sound && track.sound->restartAt(frame);
}

void Splicer::setMark(std::optional<qint64> markFrame) {
    const std::lock_guard lock(m_mutex);
    Track& track = m_incoming ? *m_incoming : m_current;
    track.mark = markFrame;
    if (!markFrame || track.pos < static_cast<double>(*markFrame)) {
        track.markPassed = false;
    }
}

void Splicer::setStep(double step) {
    const std::lock_guard lock(m_mutex);
    m_step = step > 0.0 ? step : 1.0;
}

void Splicer::clear() {
    const std::lock_guard lock(m_mutex);
    m_follower = {};
    m_incoming.reset();
    if (m_fadeOutLeft > 0 || sounding()) {
        if (m_fadeOutLeft == 0) {
            startFadeOut();
        }
        m_clearAfter = true;
        return;
    }
    m_current = {};
    m_playing = false;
}

void Splicer::dropAll() {
    const std::lock_guard lock(m_mutex);
    m_follower = {};
    m_incoming.reset();
    m_current = {};
    m_fadeOutLeft = 0;
    m_playing = false;
}

void Splicer::finishFadeOut() {
    if (m_clearAfter) {
        m_current = {};
        m_playing = false;
        m_clearAfter = false;
        return;
    }
    if (m_incoming) {
        m_current = std::move(*m_incoming);
        m_incoming.reset();
    }
    m_current.sinceOn = 0;
    m_playing = m_playingAfter;
}

std::optional<qint64> Splicer::stopOf(const Track& track) const {
    std::optional<qint64> stop;
    if (!track.markPassed && track.mark) {
        stop = track.mark;
    }
    if (const std::optional<qint64> end = track.sound ? track.sound->fileEnd() : std::nullopt) {
        stop = stop ? std::min(*stop, *end) : *end;
    }
    return stop;
}

void Splicer::log(const Stretch& stretch) {
    if (!m_log.empty() && m_log.back().outFrame == stretch.outFrame) {
        m_log.back() = stretch;
    } else {
        m_log.push_back(stretch);
    }
    while (m_log.size() > 2 && m_log[1].outFrame < m_produced - LogSpan) {
        m_log.pop_front();
    }
}

void Splicer::silence(float* out, qint64 frames, qint64 outFrame) {
    std::fill(out, out + frames * Channels, 0.0F);
    log({outFrame, m_current.id, m_current.pos, 0.0});
}

qint64 Splicer::render(float* out, qint64 frames, qint64 outFrame, bool fadingOut) {
    Track& track = m_current;
    const double step = m_step;
    const std::optional<qint64> stop = stopOf(track);
    qint64 limit = frames;
    if (stop) {
        limit =
            std::min(limit, static_cast<qint64>(std::ceil((static_cast<double>(*stop) - track.pos) / step)));
    }
    if (limit <= 0) {
        return 0;
    }
    const auto first = static_cast<qint64>(std::floor(track.pos));
    const bool exact = step == 1.0 && static_cast<double>(first) == track.pos;
    const qint64 needed = static_cast<qint64>(std::floor(track.pos + static_cast<double>(limit - 1) * step)) -
                          first + (exact ? 1 : 2);
    track.sound->fill(first + needed + ReadAhead);
    m_scratch.resize(static_cast<std::size_t>(needed * Channels));
    const qint64 got = track.sound->copy(first, needed, m_scratch.data());
    if (got < needed) {
        // Only what the frames at hand can make; a frame past the file's end reads as silence.
        const std::optional<qint64> end = track.sound->fileEnd();
        if (end && first + got >= *end) {
            std::fill(m_scratch.begin() + got * Channels, m_scratch.end(), 0.0F);
        } else {
            const double reach = static_cast<double>(got - (exact ? 1 : 2));
            limit = reach < 0.0 ? 0 : std::min(limit, static_cast<qint64>(std::floor(reach / step)) + 1);
            if (got == 0 || limit <= 0) {
                return 0;
            }
        }
    }
    const bool cutComing = !fadingOut && m_follower.id != 0 && !track.markPassed && stop;
    const float level = track.sound->gain();
    for (qint64 j = 0; j < limit; ++j) {
        const double at = track.pos + static_cast<double>(j) * step;
        float gain = level * fadeInGain(track.sinceOn + j, track.fade);
        if (fadingOut) {
            gain *= fadeOutGain(m_fadeOutLeft - 1 - j, m_fadeOutLength);
        } else if (cutComing) {
            const auto fromEnd = static_cast<qint64>(std::ceil((static_cast<double>(*stop) - at) / step)) - 1;
            gain *= fadeOutGain(fromEnd, track.fade);
        }
        for (int c = 0; c < Channels; ++c) {
            float value = 0.0F;
            if (exact) {
                value = m_scratch[static_cast<std::size_t>(j * Channels + c)];
            } else {
                const double local = at - static_cast<double>(first);
                const auto below = static_cast<qint64>(std::floor(local));
                const auto weight = static_cast<float>(local - static_cast<double>(below));
                const float a = m_scratch[static_cast<std::size_t>(below * Channels + c)];
                const float b = m_scratch[static_cast<std::size_t>((below + 1) * Channels + c)];
                value = a + (b - a) * weight;
            }
            out[j * Channels + c] = value * gain;
        }
    }
    log({outFrame, track.id, track.pos, step});
    if (!track.begun) {
        track.begun = true;
        m_events.push_back({EventKind::Began, track.id, outFrame});
    }
    track.pos += static_cast<double>(limit) * step;
    track.sinceOn += limit;
    track.sound->dropBefore(static_cast<qint64>(track.pos) - KeptBehind);
    return limit;
}

qint64 Splicer::produce(float* out, qint64 frames) {
    bool news = false;
    qint64 first = 0;
    {
        const std::lock_guard lock(m_mutex);
        first = m_produced;
        qint64 done = 0;
        bool quiet = false;
        while (done < frames) {
            const qint64 outFrame = m_produced + done;
            float* into = out + done * Channels;
            const qint64 left = frames - done;
            if (m_fadeOutLeft > 0) {
                const qint64 made =
                    m_current.sound ? render(into, std::min(left, m_fadeOutLeft), outFrame, true) : 0;
                if (made == 0) {
                    m_fadeOutLeft = 0; // nothing at hand to fade: it is silent already
                } else {
                    m_fadeOutLeft -= made;
                    done += made;
                }
                if (m_fadeOutLeft == 0) {
                    finishFadeOut();
                }
                continue;
            }
            if (!m_playing || !m_current.sound) {
                silence(into, left, outFrame);
                quiet = done == 0;
                if (!m_quietFrom) {
                    m_quietFrom = outFrame;
                }
                break;
            }
            if (m_current.markPassed && m_current.waitedAtMark) {
                // Its follower never came (it could not be played): after the silence waited
                // for it, the intro does not come back; what comes next is started.
                silence(into, left, outFrame);
                break;
            }
            const std::optional<qint64> stop = stopOf(m_current);
            if (stop && m_current.pos >= static_cast<double>(*stop)) {
                if (!m_current.markPassed) {
                    // The intro's end: the follower takes over, or the intro ends and its file plays on.
                    if (m_follower.id != 0) {
                        if (!m_follower.sound) {
                            silence(into, left, outFrame); // the follower is still being decoded
                            m_current.waitedAtMark = true;
                            break;
                        }
                        m_current = std::exchange(m_follower, {});
                        continue;
                    }
                    m_current.markPassed = true;
                    m_events.push_back({EventKind::Ended, m_current.id, outFrame});
                    continue;
                }

                if (!m_current.atEnd) {
                    m_current.atEnd = true;
                    m_events.push_back({EventKind::AtEnd, m_current.id, outFrame});
                }
                silence(into, left, outFrame);
                break;
            }
            const qint64 made = render(into, left, outFrame, false);
            if (made == 0) {
                silence(into, left, outFrame); // not decoded yet
                break;
            }
            done += made;
        }
        if (!quiet) {
            m_quietFrom.reset();
        }
        m_produced += frames;
        news = !m_events.empty();
    }
    if (news && m_notify) {
        m_notify();
    }
    return first;
}

std::vector<Splicer::Event> Splicer::takeEvents() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_events, {});
}

std::optional<Splicer::Stretch> Splicer::stretchAt(qint64 outFrame) const {
    const std::lock_guard lock(m_mutex);
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
        if (it->outFrame <= outFrame) {
            return *it;
        }
    }
    return std::nullopt;
}

std::optional<double> Splicer::standing(quint64 id) const {
    const std::lock_guard lock(m_mutex);
    if (m_incoming && m_incoming->id == id) {
        return m_incoming->pos;
    }
    if (m_current.id == id && id != 0) {
        return m_current.pos;
    }
    return std::nullopt;
}

std::optional<qint64> Splicer::quietFrom() const {
    const std::lock_guard lock(m_mutex);
    if (m_playing && m_current.sound) {
        return std::nullopt; // to sound as soon as the output asks
    }
    return m_quietFrom;
}

qint64 Splicer::producedFrames() const {
    const std::lock_guard lock(m_mutex);
    return m_produced;
}

} // namespace Brindlecue::Splice
