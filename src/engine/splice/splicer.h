#pragma once
// The splicer: makes the output's one stream out of the intros, a chunk at a time, on the
// output's streaming thread. It holds the intro heard (its sound, where it stands, where it
// ends) and the follower that takes over at that end without a gap, fades each cut out and in,
// gives silence while there is nothing to play, and logs where each stretch of the output
// came from, so that the engine can tell what is heard at any moment of the output. Every
// command returns at once: nothing here waits for a file or a decoder.
//
// What it made but the output has not played yet can be made again (rewind): it keeps its
// state as it stood at each chunk it made over the last RewindSpan, and every command since;
// a rewind takes the state back to a chunk and gives the commands again there. So an output
// may hold a long buffer (a busy machine does not run it dry) while a command is heard as soon
// as the output can take new frames, not once its buffer has played out.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QtGlobal>

#include "inheritingmutex.h"
#include "introcut.h"
#include "sound.h"

namespace Brindlecue::Splice {

class Splicer {
public:
    // An intro handed to the splicer. Frames are the file's, at OutputRate.
    struct Intro {
        quint64 id = 0;
        // Null while it is still being decoded (a follower only).
        std::shared_ptr<Sound> sound;
        qint64 startFrame = 0;
        // Where it ends; nullopt: at the file's end.
        std::optional<qint64> markFrame;
        // Frames of fade at each of its cuts (0: hard cuts).
        qint64 fadeFrames = 0;
    };
    enum class EventKind {
        Began, // the intro's first frame
        Ended, // its end (mark or file end) passed and no follower took over
        AtEnd, // its file's last frame
    };
    // How far back a rewind may go (output frames): more than any output holds queued.
    static constexpr qint64 RewindSpan = OutputRate / 2;
    struct Event {
        EventKind kind;
        quint64 id;
        qint64 outFrame;
    };
    // From `outFrame` of the output on, the output plays intro `id` from `filePos`, moving
    // `step` frames of the file per frame of output (0: it stands still, silent).
    struct Stretch {
        qint64 outFrame = 0;
        quint64 id = 0;
        double filePos = 0.0;
        double step = 0.0;
    };

    // `notify` is called (from the streaming thread, no lock held) when events are waiting.
    explicit Splicer(std::function<void()> notify = {});

    // `intro` becomes the one heard: a sounding intro fades out first (a jump), then `intro`
    // fades in from its start, playing or held still.
    void hear(Intro intro, bool playing);
    // Replaces the follower `replaced` (0: none was set) with `intro` (id 0: none), unless the
    // splicer has already begun `replaced`: then it is too late, nothing changes and the
    // answer is false. Its sound may come later with followerReady.
    bool follow(quint64 replaced, Intro intro);
    void followerReady(quint64 id, std::shared_ptr<Sound> sound);
    // Plays or holds still the heard intro (fading out before it holds, in when it goes on).
    void setPlaying(bool playing);
    // Moves the intro `id` to `frame` when it is the one heard (or about to be, after a jump):
    // a sounding intro fades out where it stands and in at `frame`, as at a cut. Nullopt when
    // `id` is not that intro (nothing changes); else whether its decoder must move there
    // (Sound::seekDecoder).
    std::optional<bool> seek(quint64 id, qint64 frame);
    // Where the intro `id` ends (nullopt: at its file's end), when it is the one heard (or about
    // to be); otherwise nothing changes.
    void setMark(quint64 id, std::optional<qint64> markFrame);
    void setStep(double step);
    // Nothing is heard any more (the heard intro fades out); the follower goes too.
    void clear();
    // Lets go of every intro at once (the output no longer plays).
    void dropAll();

    // Fills `out` with `frames` stereo frames of output; returns the output frame of the first.
    qint64 produce(float* out, qint64 frames);
    // Makes the output again from the first chunk boundary at or after `outFrame` (or the
    // earliest one kept), as if every command since had come there: the log and the events of
    // what is made again are dropped. Returns where it went back to; nullopt when nothing made
    // lies at or after `outFrame`.
    std::optional<qint64> rewind(qint64 outFrame);
    // No rewind goes back past now: what was kept for one (and the sounds it holds) is let go
    // of. For an output that closed, whose frames are all heard.
    void forgetHistory();
    std::vector<Event> takeEvents();
    // The stretch of the log that holds output frame `outFrame` (nullopt: none yet).
    std::optional<Stretch> stretchAt(qint64 outFrame) const;
    // Where the intro `id` stands now, when it is the heard or the incoming one.
    std::optional<double> standing(quint64 id) const;
    qint64 producedFrames() const;
    // The output frame from which on the splicer has given only silence because nothing is to
    // be heard (held still, or cleared); nullopt while something sounds or is to sound.
    std::optional<qint64> quietFrom() const;

private:
    struct Track {
        quint64 id = 0;
        std::shared_ptr<Sound> sound;
        double pos = 0.0;
        std::optional<qint64> mark;
        qint64 fade = 0;
        // Output frames given since it began or went on (for its fade in).
        qint64 sinceOn = 0;
        bool begun = false;
        bool markPassed = false;
        bool atEnd = false;
        // It waited at its mark for a follower still being decoded.
        bool waitedAtMark = false;
    };
    // All that decides what comes next: copied at every chunk, so a rewind can go back to it.
    struct State {
        Track current;
        Track follower;
        bool playing = false;
        double step = 1.0;
        // A fade out under way, and what comes after it.
        qint64 fadeOutLeft = 0;
        qint64 fadeOutLength = 0;
        std::optional<Track> incoming;
        bool playingAfter = false;
        bool clearAfter = false;
        std::optional<qint64> quietFrom;
    };
    struct Snapshot {
        qint64 outFrame = 0;
        // The commands given before it (their count).
        quint64 commands = 0;
        State state;
    };
    // A command as it changes the state, to be given again after a rewind.
    struct Command {
        quint64 number = 0;
        std::function<void(Splicer&)> apply;
    };

    static Track trackOf(const Intro& intro);
    // The commands themselves, on the state (the lock held).
    void doHear(const Intro& intro, bool playing);
    bool doFollow(quint64 replaced, const Intro& intro);
    void doFollowerReady(quint64 id, const std::shared_ptr<Sound>& sound);
    void doSetPlaying(bool playing);
    // The intro `id` as it will be heard: the one coming in after a fade out, else the heard
    // one; null when neither is `id`.
    Track* trackFor(quint64 id);
    // What is left of the heard intro's sound at where it stands, enough for a fade out.
    std::shared_ptr<Sound> fadeTail() const;
    void doSeek(quint64 id, qint64 frame, const std::shared_ptr<Sound>& tail);
    void doSetMark(quint64 id, std::optional<qint64> markFrame);
    void doClear();
    void doDropAll();
    // Keeps `apply` (already done on the state) for a later rewind.
    void record(std::function<void(Splicer&)> apply);
    void keepSnapshot();

    bool sounding() const;
    void startFadeOut();
    void finishFadeOut();
    std::optional<qint64> stopOf(const Track& track) const;
    // Renders up to `frames` of the heard intro; returns how many (0: none at hand).
    qint64 render(float* out, qint64 frames, qint64 outFrame, bool fadingOut);
    void silence(float* out, qint64 frames, qint64 outFrame);
    void log(const Stretch& stretch);

    mutable InheritingMutex m_mutex;
    std::function<void()> m_notify;
    State m_s;
    std::deque<Snapshot> m_snapshots;
    std::deque<Command> m_commands;
    quint64 m_commandCount = 0;

    qint64 m_produced = 0;
    std::deque<Stretch> m_log;
    std::vector<Event> m_events;
    std::vector<float> m_scratch;
};

} // namespace Brindlecue::Splice
