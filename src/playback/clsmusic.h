#pragma once
// The player: one media file at a time, opened by path, in the units the program uses.
// Positions and lengths are seconds; Volume is in hundredths of a decibel (0 full level,
// -10000 silence); Balance runs from -10000 (left only) through 0 to 10000 (right only);
// Speed is a multiple of the normal rate. No member ever raises: a failed engine call is
// passed over, and a read that fails gives 0 (Stopped for State).

#include <QString>

#include <memory>

namespace Brindlecue {

class MediaEngine;

enum class PlayerState { Stopped = 0, Playing = 1, Paused = 2 };

class clsMusic {
public:
    explicit clsMusic(std::unique_ptr<MediaEngine> engine);
    ~clsMusic();
    clsMusic(const clsMusic&) = delete;
    clsMusic& operator=(const clsMusic&) = delete;

    // The picture's size in pixels; 0 for a file without video.
    int Width() const;
    int Height() const;
    // The window that would host the video. Stored only: this player shows no video.
    qint32 Window() const { return m_window; }
    void setWindow(qint32 window) { m_window = window; }

    QString fileName() const { return m_fileName; }
    // Opens the file; blocks until it is ready, so duration() is known on return.
    // A file that cannot be played leaves duration() at 0.
    void setFileName(const QString& path);

    // Opens `path` ahead, while the current file plays on: a later setFileName(path)
    // then takes no time.
    void prepare(const QString& path);
    // Seconds by which a switch to the prepared `path` should begin early (0 when not prepared).
    double switchLead(const QString& path) const;

    // Starts or resumes; a file that has played to its very end starts again from 0.
    void Play();
    void Pause();
    // Stops, keeping the position.
    void StopPlaying();
    // Lets go of the open file (no handle stays open on it); fileName() becomes empty.
    void Release();

    double Position() const;
    // Clamped to 0..duration().
    void setPosition(double seconds);
    PlayerState State() const;
    double Speed() const;
    // Values below 0.1 become 0.1.
    void setSpeed(double rate);
    double duration() const;
    int Volume() const;
    // Clamped to -10000..0.
    void setVolume(int hundredthsOfDecibel);
    int Balance() const;
    // Clamped to -10000..10000.
    void setBalance(int balance);
    bool HasAudio() const { return m_hasAudio; }
    bool HasVideo() const { return m_hasVideo; }

    // The file could be opened for playing.
    bool isPlayable() const;
    // The file has played to its end.
    bool atEnd() const;
    // The output plays nothing audible: no sound device was found.
    bool hasSilentOutput() const;

private:
    std::unique_ptr<MediaEngine> m_engine;
    QString m_fileName;
    qint32 m_window = 0;
    bool m_hasAudio = false;
    bool m_hasVideo = false;
};

} // namespace Brindlecue
