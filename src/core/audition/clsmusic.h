#pragma once
// The player: the one object through which the program plays media, over the media engine,
// in the units the program uses. Positions and lengths are seconds; Volume is in hundredths
// of a decibel (0 full level, -10000 silence); Balance runs from -10000 (left only) through 0
// to 10000 (right only); Speed is a multiple of the normal rate. No member ever raises or
// blocks: opening a file is asynchronous (see the signals), and a read the engine cannot
// answer gives 0 (Stopped for State).
//
// Two ways to use it: the property table of a classic player (setFileName loads a file ready
// to play, Play/Pause/StopPlaying, Position, duration...), and intros (startIntro plays the
// first seconds of a file, followWith names the one to follow it without a gap). Every intro
// has an id; the signals say which intro sounds, failed or ended.

#include "core/audition/mediaengine.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace Brindlecue {

enum class PlayerState { Stopped = 0, Playing = 1, Paused = 2 };

class clsMusic : public QObject {
    Q_OBJECT
public:
    explicit clsMusic(std::unique_ptr<MediaEngine> engine, QObject* parent = nullptr);
    ~clsMusic() override;

    // The picture's size in pixels; 0 for a file without video.
    int Width() const;
    int Height() const;
    // The window that would host the video. Stored only: this player shows no video.
    qint32 Window() const { return m_window; }
    void setWindow(qint32 window) { m_window = window; }

    // The path last given to setFileName or startIntro.
    QString fileName() const { return m_fileName; }
    // Opens the file, ready to play from 0 but not playing; opened() or failed() follows.
    void setFileName(const QString& path);

    // Starts or resumes; a file that has played to its very end starts again from 0.
    void Play();
    void Pause();
    // Stops, keeping the position.
    void StopPlaying();
    // Lets go of every open file (no handle stays open on it); nothing is heard afterwards.
    void Release();

    double Position() const;
    // Clamped to 0..duration() (to 0 at the least when the length is not known).
    void setPosition(double seconds);
    PlayerState State() const;
    double Speed() const;
    // Values below 0.1 become 0.1.
    void setSpeed(double rate);
    // Of the file heard; 0 when unknown.
    double duration() const;
    int Volume() const;
    // Clamped to -10000..0. Kept for every file opened later.
    void setVolume(int hundredthsOfDecibel);
    int Balance() const;
    // Clamped to -10000..10000.
    void setBalance(int balance);
    bool HasAudio() const;
    bool HasVideo() const;

    // Intros. startIntro opens `path` and plays `length` seconds of it from its start point
    // (nullopt: to the file's end); what sounds now goes on until it starts. Returns its id.
    quint64 startIntro(const QString& path, std::optional<double> length);
    // The intro to follow the heard one at its end without a gap; returns its id, or 0 when it
    // is too late to replace the follower named before (it is on its way to the ear: it is the
    // one that sounds next, introStarted comes for it). clearFollower() takes the follower
    // back; false when it is too late for that.
    quint64 followWith(const QString& path, std::optional<double> length);
    bool clearFollower();
    // Changes the length of the intro heard now.
    void setIntroLength(std::optional<double> length);
    // How intros opened from now on are cut (start point, fades, level matching).
    void setIntroOptions(const IntroOptions& options);

    // The intro heard now (playing, paused or stopped in it), 0 for none, and its file.
    quint64 heardIntro() const;
    QString heardFile() const { return m_paths.value(heardIntro()); }
    // The path of an intro this player started or was asked to follow with.
    QString introPath(quint64 id) const { return m_paths.value(id); }
    // What the engine learnt about the heard file.
    MediaFacts facts() const;
    // The overview of the heard file (its loudness over time, its hook); null until ready.
    std::shared_ptr<const SongOverview> overview() const;
    // The heard file has played to its very end.
    bool atEnd() const;

signals:
    // The intro `id` sounds now (or, loaded by setFileName, is ready at its start).
    void introStarted(quint64 id, const QString& path, const Brindlecue::MediaFacts& facts);
    void introFailed(quint64 id, const QString& path, Brindlecue::MediaEngine::Failure failure,
                     const QString& why);
    // The intro `id` reached its end and none followed; the file plays on until the next start.
    void introEnded(quint64 id);
    // The overview of the intro `id`'s file is ready (overview() gives it while `id` is heard).
    void overviewReady(quint64 id);
    // No sound is heard: there is no sound output (`why`); playing goes on silently, in real
    // time, until soundOutputBack.
    void soundOutputLost(const QString& why);
    void soundOutputBack();

private:
    quint64 nextId() { return ++m_lastId; }

    std::unique_ptr<MediaEngine> m_engine;
    QString m_fileName;
    qint32 m_window = 0;
    quint64 m_lastId = 0;
    // The paths of the intros asked for that may still be heard.
    QHash<quint64, QString> m_paths;
};

} // namespace Brindlecue
