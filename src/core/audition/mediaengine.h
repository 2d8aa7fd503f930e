#pragma once
// The media engine behind the player: it plays intros, the first seconds of one file after
// another, and says by signal when each one sounds, fails or ends.
//
// Contract:
// - Asynchronous: no call waits on the file system, a decoder or a sound server. Every call
//   returns at once (well under a millisecond); opening, prerolling, probing and closing
//   files run on the engine's own threads, and their outcome arrives as a signal, queued to
//   the thread the engine lives in (the GUI thread).
// - Bounded: a file that is not ready within openLimitMs() (a stalled network mount, a FIFO,
//   a decoder that hangs) fails with Failure::TimedOut; whatever keeps hanging is left to a
//   worker, never waited for.
// - Identity: every intro carries an id chosen by the caller (non-zero, never reused). The
//   signals name the intro they are about; currentIntro() names the one heard now.
// - Units: positions and lengths in seconds of the file; volume a linear factor 0..1 (1 full
//   level); balance -1 (left only) .. 0 .. 1 (right only); rate a multiple of normal speed.
//   Volume, balance and rate belong to the output and carry over from file to file.
// - "Stopped" keeps the position and the file: play() after stop() goes on from there.
// - The sound output is held only while something is to be heard: stopped or paused, the
//   engine lets go of it once the last sound has been heard. Without a sound output (none
//   found, a sound server that went away) it plays on silently, in real time, says so with
//   soundOutputLost (once) and soundOutputBack, and tries again meanwhile.
// - An intro ends at its start point plus its length, or at the end of its file when the file
//   is shorter (never before its first 0.1 s have sounded). At its end the follower, if one is
//   set, sounds at once (introStarted for it); otherwise introEnded is sent and the file goes
//   on playing until the next start().

#include "core/audition/introoptions.h"
#include "core/audition/songoverview.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace Brindlecue {

struct IntroRequest {
    quint64 id = 0;
    QString path;
    // How many seconds the intro lasts; nullopt plays to the end of the file.
    std::optional<double> length;
    // Opens the file and holds it ready at its start point, without playing.
    bool paused = false;
};

// What the engine learnt about a file when it opened it.
struct MediaFacts {
    double duration = 0.0;
    // Where in the file the intro began (0 unless a start point is chosen).
    double startOffset = 0.0;
    bool hasAudio = false;
    bool hasVideo = false;
    int videoWidth = 0;
    int videoHeight = 0;
    // The output plays nothing audible (there is no sound output now).
    bool silentOutput = false;
    // When its first frame was heard, in milliseconds of the monotonic clock
    // (QDeadlineTimer::current().deadline()); 0 when not known.
    qint64 heardAtMs = 0;
    // What the engine did to the intro, for the status line ("starts after 1.2 s of silence");
    // empty when nothing.
    QString note;
};

class MediaEngine : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Paused, Playing };
    enum class Failure {
        Missing,    // nothing that can be played exists at the path (absent, a folder, hidden)
        Unplayable, // the file exists but is no media the engine can play
        TimedOut,   // the file was not ready in time
    };
    Q_ENUM(Failure)

    using QObject::QObject;
    ~MediaEngine() override = default;

    // Opens `intro` and makes it the intro heard, from its start point: what sounds now goes on
    // until then (or until it fails, when it keeps sounding). Ends in introStarted or
    // introFailed. A later start() supersedes an earlier one that is still opening: the earlier
    // one is dropped silently (no signal).
    virtual void start(const IntroRequest& intro) = 0;
    // The intro to sound, without a gap, when the heard one reaches its end; replaces an earlier
    // follower; an id of 0 clears it. The engine may open it ahead. A follower that cannot be
    // played when its turn comes gives introFailed for it, then introEnded for the heard one.
    // False when it is too late to replace the earlier follower: its first frames are already
    // on their way to the ear, nothing changes, and introStarted for it follows.
    virtual bool follow(const IntroRequest& intro) = 0;
    // Changes how long the heard intro lasts (nullopt: to the end of the file, where the follower
    // takes over). A length the intro has passed already ends it at once, with the fade of a cut.
    virtual void setLength(std::optional<double> length) = 0;

    // Starts or resumes the heard intro; a file that has played to its very end starts again
    // from 0. Does nothing without a file.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops, keeping the position; the follower is not started, and an intro still opening is
    // dropped silently (no signal), as a later start() would drop it.
    virtual void stop() = 0;
    // Stops and lets go of every file (no handle stays open: the file can be moved away).
    // No intro is heard afterwards, and none still opening will start.
    virtual void release() = 0;
    // Moves the heard file to `seconds` (clamped to 0..duration), to the frame: what sounds
    // fades out and the file fades in there, as at a cut. The intro's end and its follower stay
    // as they are (a seek past the end ends the intro at once).
    virtual void seek(double seconds) = 0;

    // The intro heard now (playing, paused or stopped in it); 0 when none.
    virtual quint64 currentIntro() const = 0;
    virtual State state() const = 0;
    // Seconds into the heard file, as heard (the output's clock); 0 without a file.
    virtual double position() const = 0;
    virtual MediaFacts facts() const = 0;
    // True once the heard file has played to its very end.
    virtual bool atEnd() const = 0;

    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;
    virtual double volume() const = 0;
    virtual void setVolume(double linear) = 0;
    virtual double balance() const = 0;
    virtual void setBalance(double balance) = 0;

    // How intros are cut from their files (start point, fades, loudness). Applies to intros
    // opened from now on. An engine that cannot do something asked ignores that part.
    virtual void setIntroOptions(const IntroOptions& options) { Q_UNUSED(options) }

    // The overview of the heard file (its loudness over time, its hook), worked out ahead on
    // the engine's threads while intros before it play; null until it is ready (overviewReady
    // follows then) or when the engine makes none.
    virtual std::shared_ptr<const SongOverview> overview() const { return {}; }

    // How long a file may take to open before it counts as failed.
    static constexpr int openLimitMs() { return 5000; }

signals:
    void introStarted(quint64 id, const Brindlecue::MediaFacts& facts);
    void introFailed(quint64 id, Brindlecue::MediaEngine::Failure failure, const QString& why);
    void introEnded(quint64 id);
    // The overview of the intro `id`'s file is ready; sent when that intro is heard, at once
    // after introStarted when the overview was ready before.
    void overviewReady(quint64 id);
    // No sound is heard: there is no sound output (`why` says what happened); the audition
    // goes on silently. Said once, until soundOutputBack.
    void soundOutputLost(const QString& why);
    void soundOutputBack();
};

} // namespace Brindlecue

Q_DECLARE_METATYPE(Brindlecue::MediaFacts)
