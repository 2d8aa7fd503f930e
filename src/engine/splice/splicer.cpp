/*
 * Mixes the output stream from the current track, an incoming one that takes over when a fade out
 * ends, and a follower that takes over at the current track's mark. Each command runs under the
 * mutex and is also recorded as a replayable call, and produce keeps a snapshot of the state after
 * every block. rewind restores an earlier snapshot and replays the later commands, so a command
 * takes effect ahead of the frames the output already holds. Each block logs stretches that map
 * output frames to file positions, and queues Began, Ended and AtEnd events for the engine to act
 * on once they are heard.
 */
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
// Commands kept for a rewind at most (while nothing is made, none are let go of otherwise).
constexpr std::size_t MostCommandsKept = 256;

} // namespace

// `notify` runs after produce when events are waiting, once the lock is released.
Splicer::Splicer(std::function<void()> notify)
    : m_notify(std::move(notify)) {}

// The position is kept as a double so that a step other than 1 can land between frames; begun,
// markPassed and sinceOn start cleared.
Splicer::Track Splicer::trackOf(const Intro& intro) {
    Track track;
    track.id = intro.id;
    track.sound = intro.sound;
    track.pos = static_cast<double>(intro.startFrame);
    track.mark = intro.markFrame;
    track.fade = intro.fadeFrames;
    return track;
}

// A track with a fade of 0 never counts as sounding, so any change to it cuts at once instead of
// starting a fade out of length 0.
bool Splicer::sounding() const {
    return m_s.playing && m_s.current.sound && m_s.current.begun && !m_s.current.atEnd &&
           m_s.current.fade > 0;
}

// The fade out lasts the current track's own fade; render scales frame j by
// fadeOutGain(fadeOutLeft - 1 - j, fadeOutLength).
void Splicer::startFadeOut() {
    m_s.fadeOutLength = m_s.current.fade;
    m_s.fadeOutLeft = m_s.current.fade;
}

// Each snapshot stores the command count at the time it was taken, and rewind replays only the
// commands numbered above that count.
void Splicer::record(std::function<void(Splicer&)> apply) {
    m_commands.push_back({++m_commandCount, std::move(apply)});
    // Commands given while nothing is made (no output plays) are not kept for ever: a snapshot
    // older than the oldest command kept can no longer be gone back to.
    if (m_commands.size() > MostCommandsKept) {
        // Example: if the oldest command kept is now number 10, a snapshot taken at count 8 would
        // need command 9, so it goes; a snapshot at count 9 stays.
        m_commands.pop_front();
        const quint64 oldest = m_commands.front().number;
        while (!m_snapshots.empty() && m_snapshots.front().commands + 1 < oldest) {
            m_snapshots.pop_front();
        }
    }
}

// Same pattern as every command: apply it now, then record the same do-call so that a rewind
// replays it.
void Splicer::hear(Intro intro, bool playing) {
    const std::lock_guard lock(m_mutex);
    doHear(intro, playing);
    record([intro = std::move(intro), playing](Splicer& s) { s.doHear(intro, playing); });
}

// Setting an intro cancels a pending clear. While something is audible or fading, the new intro
// waits in `incoming` and `playingAfter` holds the wanted state until finishFadeOut installs it;
// otherwise it replaces the current track at once.
void Splicer::doHear(const Intro& intro, bool playing) {
    m_s.clearAfter = false;
    if (m_s.fadeOutLeft > 0 || sounding()) {
        if (m_s.fadeOutLeft == 0) {
            startFadeOut();
        }
        m_s.incoming = trackOf(intro);
        m_s.playingAfter = playing;
        return;
    }
    m_s.incoming.reset();
    m_s.current = trackOf(intro);
    m_s.playing = playing;
}

bool Splicer::follow(quint64 replaced, Intro intro) {
    const std::lock_guard lock(m_mutex);
    if (!doFollow(replaced, intro)) {
        return false;
    }
    record([replaced, intro = std::move(intro)](Splicer& s) { s.doFollow(replaced, intro); });
    return true;
}

bool Splicer::doFollow(quint64 replaced, const Intro& intro) {
    // The follower being replaced is now current and no longer the follower only when produce
    // already swapped it in at the mark, so the change comes too late. A `replaced` of 0 is always
    // accepted.
    if (replaced != 0 && m_s.follower.id != replaced && m_s.current.id == replaced) {
        return false; // it took over already (what is queued ahead of the ear holds it)
    }
    m_s.follower = intro.id != 0 ? trackOf(intro) : Track{};
    return true;
}

void Splicer::followerReady(quint64 id, std::shared_ptr<Sound> sound) {
    const std::lock_guard lock(m_mutex);
    doFollowerReady(id, sound);
    record([id, sound = std::move(sound)](Splicer& s) { s.doFollowerReady(id, sound); });
}

void Splicer::doFollowerReady(quint64 id, const std::shared_ptr<Sound>& sound) {
    // A sound for a follower that has since been replaced, or for id 0, is ignored.
    if (m_s.follower.id == id && id != 0) {
        m_s.follower.sound = sound;
    }
}

void Splicer::setPlaying(bool playing) {
    const std::lock_guard lock(m_mutex);
    doSetPlaying(playing);
    record([playing](Splicer& s) { s.doSetPlaying(playing); });
}

void Splicer::doSetPlaying(bool playing) {
    // During a fade out, playing resumes at once only when the fade was a pause (no intro waiting
    // and no clear pending); it then fades back in from where it stands. Any other case only
    // changes what finishFadeOut will set.
    if (m_s.fadeOutLeft > 0) {
        if (!m_s.incoming && !m_s.clearAfter && playing) {
            // Going on again before the fade out ended: it fades in from where it stands.
            m_s.fadeOutLeft = 0;
            m_s.current.sinceOn = 0;
            m_s.playing = true;
            return;
        }
        m_s.playingAfter = playing;
        return;
    }
    // Pausing something audible fades it out first; `playing` stays true until the fade ends.
    if (!playing && sounding()) {
        startFadeOut();
        m_s.playingAfter = false;
        return;
    }
    // Resuming from silence restarts the fade-in count.
    if (playing && !m_s.playing) {
        m_s.current.sinceOn = 0;
    }
    m_s.playing = playing;
}

// While an intro waits in `incoming`, it alone can be addressed, since it is what will be heard
// next. The current track answers only when nothing waits, and nothing answers while a clear is
// pending or for id 0.
Splicer::Track* Splicer::trackFor(quint64 id) {
    if (id == 0 || m_s.clearAfter) {
        return nullptr;
    }
    if (m_s.incoming) {
        return m_s.incoming->id == id ? &*m_s.incoming : nullptr;
    }
    return m_s.current.id == id ? &m_s.current : nullptr;
}

// Copies just enough frames from the current position to render a whole fade at the present step,
// plus 2 for interpolation. Example: a fade of 2400 at step 1.5 needs 3602 frames; the vector
// shrinks to what the window actually held.
std::shared_ptr<Sound> Splicer::fadeTail() const {
    const Track& track = m_s.current;
    if (!track.sound) {
        return nullptr;
    }
    const auto first = static_cast<qint64>(std::floor(track.pos));
    const qint64 fade = std::max(track.fade, m_s.fadeOutLeft);
    const qint64 frames = static_cast<qint64>(std::ceil(static_cast<double>(fade) * m_s.step)) + 2;
    std::vector<float> samples(static_cast<std::size_t>(frames * Channels));
    samples.resize(static_cast<std::size_t>(track.sound->copy(first, frames, samples.data()) * Channels));
    auto tail = std::make_shared<Sound>(first, std::move(samples), false);
    tail->setGain(track.sound->gain());
    return tail;
}

// Returns nullopt when `id` is neither current nor incoming; otherwise whether the decoder has to
// move. The tail is captured in the recorded command, so a replay fades the same copy even after
// restartAt dropped the window.
std::optional<bool> Splicer::seek(quint64 id, qint64 frame) {
    const std::lock_guard lock(m_mutex);
    if (trackFor(id) == nullptr) {
        return std::nullopt;
    }
    // Taken before the sound moves: the fade out plays what stands there now.
    std::shared_ptr<Sound> tail = fadeTail();
    doSeek(id, frame, tail);
    record([id, frame, tail = std::move(tail)](Splicer& s) { s.doSeek(id, frame, tail); });
    const Track* moved = trackFor(id);
    return moved != nullptr && moved->sound && moved->sound->restartAt(frame);
}

void Splicer::doSeek(quint64 id, qint64 frame, const std::shared_ptr<Sound>& tail) {
    Track* track = trackFor(id);
    if (track == nullptr) {
        return;
    }
    // The moved copy forgets the mark, the end and the waiting state, and fades in again from
    // `frame`.
    Track moved = *track;
    moved.pos = static_cast<double>(frame);
    moved.markPassed = false;
    moved.atEnd = false;
    moved.waitedAtMark = false;
    moved.sinceOn = 0;
    // An incoming track, or a current one that is silent, simply moves in place.
    if (track != &m_s.current || !(m_s.fadeOutLeft > 0 || sounding()) || !tail) {
        *track = std::move(moved); // silent now: it fades in from there when it sounds
        return;
    }
    // A jump inside the file: it fades out where it stands, from a copy of what stands there
    // (its own sound starts afresh at `frame`), then in at `frame`, as at a cut.
    if (m_s.fadeOutLeft == 0) {
        startFadeOut();
        m_s.playingAfter = true;
    }
    // The current track now plays the copied tail, while its real sound restarts at `frame` inside
    // `incoming`.
    m_s.current.sound = tail;
    m_s.incoming = std::move(moved);
}

void Splicer::setMark(quint64 id, std::optional<qint64> markFrame) {
    const std::lock_guard lock(m_mutex);
    doSetMark(id, markFrame);
    record([id, markFrame](Splicer& s) { s.doSetMark(id, markFrame); });
}

void Splicer::doSetMark(quint64 id, std::optional<qint64> markFrame) {
    Track* track = trackFor(id);
    if (track == nullptr) {
        return;
    }
    std::optional<qint64> mark = markFrame;
    // This is the file position where a fade begun now would end. Example: pos 48000, fade 2400,
    // step 1 gives 50400, so a mark at 49000 is pushed to 50400.
    const double fadeEnd = track->pos + static_cast<double>(track->fade) * m_s.step;
    if (mark && track == &m_s.current && sounding() && m_s.fadeOutLeft == 0 &&
        static_cast<double>(*mark) < fadeEnd) {
        // A mark already passed (or too close for a whole fade) ends the intro at once, with
        // its fade, not in a click.
        mark = static_cast<qint64>(std::ceil(fadeEnd));
    }
    track->mark = mark;
    // A mark moved ahead of the position, or removed, lets the intro end at it again; a passed
    // mark that stays behind the position remains passed.
    if (!mark || track->pos < static_cast<double>(*mark)) {
        track->markPassed = false;
    }
}

void Splicer::setStep(double step) {
    const std::lock_guard lock(m_mutex);
    // A step of zero or less falls back to 1.0.
    const double taken = step > 0.0 ? step : 1.0;
    m_s.step = taken;
    record([taken](Splicer& s) { s.m_s.step = taken; });
}

void Splicer::clear() {
    const std::lock_guard lock(m_mutex);
    doClear();
    record([](Splicer& s) { s.doClear(); });
}

void Splicer::doClear() {
    // The follower and any waiting intro go at once; an audible current track fades out, and
    // clearAfter makes finishFadeOut empty it.
    m_s.follower = {};
    m_s.incoming.reset();
    if (m_s.fadeOutLeft > 0 || sounding()) {
        if (m_s.fadeOutLeft == 0) {
            startFadeOut();
        }
        m_s.clearAfter = true;
        return;
    }
    m_s.current = {};
    m_s.playing = false;
}

void Splicer::dropAll() {
    const std::lock_guard lock(m_mutex);
    doDropAll();
    record([](Splicer& s) { s.doDropAll(); });
}

void Splicer::doDropAll() {
    // Unlike a clear, this drops everything without a fade, so the next block is silent.
    m_s.follower = {};
    m_s.incoming.reset();
    m_s.current = {};
    m_s.fadeOutLeft = 0;
    m_s.playing = false;
}

// Ends a fade out in one of three ways: emptied (clear), replaced by the waiting track (cut or
// seek), or kept with the playing state asked for meanwhile (pause or resume). In each case the
// fade in starts again.
void Splicer::finishFadeOut() {
    if (m_s.clearAfter) {
        m_s.current = {};
        m_s.playing = false;
        m_s.clearAfter = false;
        return;
    }
    if (m_s.incoming) {
        m_s.current = std::move(*m_s.incoming);
        m_s.incoming.reset();
    }
    m_s.current.sinceOn = 0;
    m_s.playing = m_s.playingAfter;
}

// Gives the earlier of the unpassed mark and the file's end, once the end is known; with neither,
// render is not bounded.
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
    // Two stretches starting at the same output frame happen when render made nothing and silence
    // followed; the later one replaces the first.
    if (!m_log.empty() && m_log.back().outFrame == stretch.outFrame) {
        m_log.back() = stretch;
    } else {
        m_log.push_back(stretch);
    }
    // The front entry goes only when the next one already starts before the span, so the entry
    // kept first still covers the oldest frame in the span.
    while (m_log.size() > 2 && m_log[1].outFrame < m_produced - LogSpan) {
        m_log.pop_front();
    }
}

void Splicer::silence(float* out, qint64 frames, qint64 outFrame) {
    std::fill(out, out + frames * Channels, 0.0F);
    // A step of 0 makes the position computed from this stretch stand still at `pos`.
    log({outFrame, m_s.current.id, m_s.current.pos, 0.0});
}

// Returns the number of frames made, bounded by `frames` and by the stop. Example: stop 1000, pos
// 990.5, step 2 gives ceil(4.75) = 5 frames.
qint64 Splicer::render(float* out, qint64 frames, qint64 outFrame, bool fadingOut) {
    Track& track = m_s.current;
    const double step = m_s.step;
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
    // An integer position at step 1 reads frames directly; any other case interpolates and needs
    // the frame after the last one. Example: pos 10.5, limit 4, step 1 gives needed = 13 - 10 + 2
    // = 5, which is frames 10 to 14.
    const bool exact = step == 1.0 && static_cast<double>(first) == track.pos;
    const qint64 needed = static_cast<qint64>(std::floor(track.pos + static_cast<double>(limit - 1) * step)) -
                          first + (exact ? 1 : 2);
    // Only asks the decoder to work ahead; it never waits for it.
    track.sound->fill(first + needed + ReadAhead);
    m_scratch.resize(static_cast<std::size_t>(needed * Channels));
    const qint64 got = track.sound->copy(first, needed, m_scratch.data());
    if (got < needed) {
        // Only what the frames at hand can make; a frame past the file's end reads as silence.
        const std::optional<qint64> end = track.sound->fileEnd();
        // Frames past the file's end read as silence; frames not yet decoded shorten the block
        // instead. Example: got 5, not exact, step 1 gives reach 3 and a limit of at most 4.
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
    // With a follower waiting and a stop ahead, the last frames before the stop fade out so that
    // the cut does not click; fromEnd falls to 0 on the frame just before the stop.
    const bool cutComing = !fadingOut && m_s.follower.id != 0 && !track.markPassed && stop;
    const float level = track.sound->gain();
    for (qint64 j = 0; j < limit; ++j) {
        const double at = track.pos + static_cast<double>(j) * step;
        float gain = level * fadeInGain(track.sinceOn + j, track.fade);
        if (fadingOut) {
            gain *= fadeOutGain(m_s.fadeOutLeft - 1 - j, m_s.fadeOutLength);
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
    // The stretch is logged with the position before it advances, so stretchAt can compute the
    // file position of any output frame in the block.
    log({outFrame, track.id, track.pos, step});
    if (!track.begun) {
        track.begun = true;
        // Began carries the output frame, so the engine announces the intro only once the output
        // has played that frame.
        m_events.push_back({EventKind::Began, track.id, outFrame});
    }
    track.pos += static_cast<double>(limit) * step;
    track.sinceOn += limit;
    // One second is kept behind the position, so a short seek back needs no decoder.
    track.sound->dropBefore(static_cast<qint64>(track.pos) - KeptBehind);
    return limit;
}

// Always fills all `frames` (silence makes up the rest), advances m_produced by exactly that many
// frames, and returns the output frame number of the block's first frame.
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
            if (m_s.fadeOutLeft > 0) {
                const qint64 made =
                    m_s.current.sound ? render(into, std::min(left, m_s.fadeOutLeft), outFrame, true) : 0;
                // A fade with nothing to render ends at once instead of looping.
                if (made == 0) {
                    m_s.fadeOutLeft = 0; // nothing at hand to fade: it is silent already
                } else {
                    m_s.fadeOutLeft -= made;
                    done += made;
                }
                if (m_s.fadeOutLeft == 0) {
                    finishFadeOut();
                }
                continue;
            }
            if (!m_s.playing || !m_s.current.sound) {
                silence(into, left, outFrame);
                // `quietFrom` records where a silence caused by nothing playing began, and it
                // holds while blocks stay silent from their first frame; any block with sound
                // clears it.
                quiet = done == 0;
                if (!m_s.quietFrom) {
                    m_s.quietFrom = outFrame;
                }
                break;
            }
            // This is reached when a follower was waited for at the mark (waitedAtMark) and then
            // withdrawn, which marks the mark passed further down.
            if (m_s.current.markPassed && m_s.current.waitedAtMark) {
                // Its follower never came (it could not be played): after the silence waited
                // for it, the intro does not come back; what comes next is started.
                silence(into, left, outFrame);
                break;
            }
            const std::optional<qint64> stop = stopOf(m_s.current);
            if (stop && m_s.current.pos >= static_cast<double>(*stop)) {
                if (!m_s.current.markPassed) {
                    // The intro's end: the follower takes over, or the intro ends and its file plays on.
                    if (m_s.follower.id != 0) {
                        if (!m_s.follower.sound) {
                            silence(into, left, outFrame); // the follower is still being decoded
                            m_s.current.waitedAtMark = true;
                            break;
                        }
                        // The follower takes over with its own position and begun still false, so
                        // its Began comes from its first rendered frame.
                        m_s.current = std::exchange(m_s.follower, {});
                        continue;
                    }
                    // With no follower, the passed mark leaves only the file's end as the stop, so
                    // the file plays on after Ended.
                    m_s.current.markPassed = true;
                    m_events.push_back({EventKind::Ended, m_s.current.id, outFrame});
                    continue;
                }

                if (!m_s.current.atEnd) {
                    m_s.current.atEnd = true;
                    m_events.push_back({EventKind::AtEnd, m_s.current.id, outFrame});
                }
                silence(into, left, outFrame);
                break;
            }
            const qint64 made = render(into, left, outFrame, false);
            // Frames that are not decoded yet leave the rest of the block silent; the next block
            // tries again.
            if (made == 0) {
                silence(into, left, outFrame); // not decoded yet
                break;
            }
            done += made;
        }
        if (!quiet) {
            m_s.quietFrom.reset();
        }
        m_produced += frames;
        keepSnapshot();
        news = !m_events.empty();
    }
    // Called outside the lock, so the callback can call back into the splicer.
    if (news && m_notify) {
        m_notify();
    }
    return first;
}

void Splicer::keepSnapshot() {
    m_snapshots.push_back({m_produced, m_commandCount, m_s});
    // The front snapshot goes only when the next one is old enough too, so one snapshot at or
    // before the rewind span always stays. Commands up to the oldest snapshot's count can no
    // longer be replayed and are dropped.
    while (m_snapshots.size() > 1 && m_snapshots[1].outFrame <= m_produced - RewindSpan) {
        m_snapshots.pop_front();
    }
    const quint64 oldest = m_snapshots.front().commands;
    while (!m_commands.empty() && m_commands.front().number <= oldest) {
        m_commands.pop_front();
    }
}

// Goes back to the first snapshot at or after `outFrame`, which is a block boundary, so it may
// return a later frame than asked. The state is restored and every later command is replayed in
// order, so commands given since then act from that frame. Log entries and events from that frame
// on are dropped. Returns nullopt when `outFrame` is not behind what was produced or no such
// snapshot exists.
std::optional<qint64> Splicer::rewind(qint64 outFrame) {
    const std::lock_guard lock(m_mutex);
    if (outFrame >= m_produced || m_snapshots.empty()) {
        return std::nullopt;
    }
    auto at = std::find_if(m_snapshots.begin(), m_snapshots.end(),
                           [outFrame](const Snapshot& snapshot) { return snapshot.outFrame >= outFrame; });
    if (at == m_snapshots.end() || at->outFrame >= m_produced) {
        return std::nullopt;
    }
    m_s = at->state;
    for (const Command& command : m_commands) {
        if (command.number > at->commands) {
            command.apply(*this);
        }
    }
    m_produced = at->outFrame;
    m_snapshots.erase(at + 1, m_snapshots.end());
    while (!m_log.empty() && m_log.back().outFrame >= m_produced) {
        m_log.pop_back();
    }
    std::erase_if(m_events, [this](const Event& event) { return event.outFrame >= m_produced; });
    return m_produced;
}

// Leaves one snapshot at the present, so no rewind can reach behind it.
void Splicer::forgetHistory() {
    const std::lock_guard lock(m_mutex);
    m_commands.clear();
    m_snapshots.clear();
    m_snapshots.push_back({m_produced, m_commandCount, m_s});
}

std::vector<Splicer::Event> Splicer::takeEvents() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_events, {});
}

// Returns the latest stretch that starts at or before `outFrame`; the file position there is
// filePos + (outFrame - outFrame of the stretch) * step.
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
    // The waiting track is checked first, since it is what the id will sound from.
    if (m_s.incoming && m_s.incoming->id == id) {
        return m_s.incoming->pos;
    }
    if (m_s.current.id == id && id != 0) {
        return m_s.current.pos;
    }
    return std::nullopt;
}

std::optional<qint64> Splicer::quietFrom() const {
    const std::lock_guard lock(m_mutex);
    // Nothing counts as quiet while something is set to play.
    if (m_s.playing && m_s.current.sound) {
        return std::nullopt; // to sound as soon as the output asks
    }
    return m_s.quietFrom;
}

qint64 Splicer::producedFrames() const {
    const std::lock_guard lock(m_mutex);
    return m_produced;
}

} // namespace Brindlecue::Splice
