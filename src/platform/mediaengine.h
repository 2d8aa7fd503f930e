#pragma once
// The media engine behind the player: one media file at a time, opened by path.
//
// Contract:
// - Units: positions and lengths in seconds; volume as a linear factor 0..1 (1 is full
//   level); balance -1 (left only) .. 0 .. 1 (right only); rate a multiple of normal speed.
// - Blocking: open() blocks until the file is ready to play (or has failed), so duration()
//   is known when it returns; seek() blocks until the new position is ready. Everything
//   else returns at once. Nothing raises: a failed engine call is reported by the return.
// - Reads return std::nullopt when the engine cannot answer (no file, not media).
// - "Stopped" keeps the position: stop() pauses and remembers that it was a stop.
// - All calls come from one thread; the engine plays on threads of its own and is only polled.

#include <QString>

#include <memory>
#include <optional>

namespace Brindlecue {

class MediaEngine {
public:
    enum class State { Stopped, Paused, Playing };

    virtual ~MediaEngine() = default;

    // Closes the open file (if any), then opens `path`. False when it cannot be played.
    virtual bool open(const QString& path) = 0;
    // Closes the open file and lets go of it (no handle stays open on it).
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Opens `path` ahead (blocking, like open()), so that a later open() of the same path
    // is instant and the switch from the playing file leaves almost no silence.
    virtual void prepare(const QString& path) = 0;
    // Seconds that open(path) will still take while the playing file sounds on: starting
    // the switch this much early ends the playing file on its mark. 0 when not prepared.
    virtual double switchLead(const QString& path) const = 0;

    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual State state() const = 0;
    // True once the file has played to its end (until the next seek or open).
    virtual bool atEnd() = 0;

    virtual std::optional<double> duration() const = 0;
    virtual std::optional<double> position() = 0;
    virtual bool seek(double seconds) = 0;
    virtual std::optional<double> rate() const = 0;
    virtual bool setRate(double rate) = 0;

    virtual std::optional<double> volume() const = 0;
    virtual bool setVolume(double linear) = 0;
    virtual std::optional<double> balance() const = 0;
    virtual bool setBalance(double balance) = 0;

    virtual bool hasAudio() const = 0;
    virtual bool hasVideo() const = 0;
    // The picture's size in pixels; 0 without video.
    virtual int videoWidth() const = 0;
    virtual int videoHeight() const = 0;

    // The output plays nothing audible (no sound device was found); known after open().
    virtual bool silentOutput() const = 0;
};

// The engine of this build (chosen by CMake). The output is the desktop's default
// unless BRINDLECUE_AUDIO_SINK names another (a pipeline description, e.g.
// "fakesink sync=true" for a silent sink that keeps real time).
std::unique_ptr<MediaEngine> createMediaEngine();

} // namespace Brindlecue
