#pragma once
// The audition: plays the intros of the play list one after another and answers the
// transport commands (Start/Stop, Pause/Resume, Previous, Next, Delete, a click on a
// file-list entry, Play on, seeks). Its state (stopped, playing, paused) is its own; the
// window shows it.
//
// A run of the sequencer (PlayTheFile) chooses an entry and asks the player to start its
// intro; the player answers by signal once the intro sounds (or failed), and again when it
// ends. While an intro plays, the entry that comes next is handed to the player ahead, so it
// follows without a gap. Every intro has an id: Delete acts on the intro heard when the
// press came, never on one that has just begun or is still opening.

#include "core/audition/mediaengine.h"
#include "core/audition/sequencer.h"
#include "core/lists/playlist.h"
#include "core/trash.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace Brindlecue {

class clsMusic;
class CommandQueue;
class ErrorSink;
class Messenger;
class MoveJobs;
class HeardMarks;
class PlaybackOptions;
class Preferences;
class TagCache;
class ReportingOperation;
class Trash;

class Audition : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused };
    Q_ENUM(State)

    struct Services {
        Playlist& lists;
        PlaybackOptions& options;
        Preferences& preferences;
        Messenger& messenger;
        ErrorSink& report;
        CommandQueue& commands;
        // Where the moves of files run (the close waits for them).
        MoveJobs& moves;
        std::shared_ptr<Trash> trash;
        Sequencer::Uniform random;
        // Optional: marks files heard, and reads their tags for the status line.
        HeardMarks* heardMarks = nullptr;
        TagCache* tags = nullptr;
    };

    // The file a Delete or Keep press acts on: the intro that sounds (not one begun less than
    // DeleteGuardMs before, nor one still opening); with none sounding, the file-list entry the
    // user chose, else the file paused or stopped in while it is still listed. Empty when the
    // press acts on nothing.
    struct Target {
        QString path;
        bool heard = false;
    };
    Target pressTarget(const QString& tooSoon);
    // Before the file `target` names moves: nothing follows, and (with `releaseFile`) the player
    // lets go of it. Until moveFinished() no other press acts. True when the file counts as
    // heard (its mark follows it back if the move is undone).
    bool letGo(const Target& target, bool releaseFile = true);
    // The move is over; with `playNext` the next intro starts, as after a Delete.
    void moveFinished(bool playNext);
    bool isMoving() const { return m_deleting; }

    explicit Audition(Services services, QObject* parent = nullptr);
    ~Audition() override;

    // The player, once start-up has made it (commands before that report it missing).
    void setPlayer(clsMusic* player);
    clsMusic* player() const { return m_player; }
    Sequencer& sequencer() { return m_sequencer; }

    State state() const { return m_state; }
    // True from the first intro started until Stop (paused counts as playing).
    bool IsPlaying() const { return m_state != State::Stopped; }

    // The transport commands, each a reporting operation.
    void PushButton1_Click(); // Start/Stop
    void PushButton4_Click(); // Pause/Resume
    void PushButton6_Click(); // Previous
    void PushButton7_Click(); // Next
    void PushButton8_Click(); // Delete the heard file to the trash
    // Play on: the heard file plays past its intro to its end, where the next intro follows.
    // Again: back to intros, the file ends at its intro's end, or at once (with the fade of a
    // cut) when that is behind it.
    void PlayOn_Click();
    // Seeks in the heard file, which then plays on from there (a jump to the chorus is not cut
    // off at the intro's end). seekBy: `offset` seconds from where it stands, 0 at the least, the
    // next intro past its end. setPosition: to `seconds` of the file `path` when that is the one
    // heard and `seconds` lies inside it; else nothing. Neither acts while stopped.
    void seekBy(double offset);
    void setPosition(const QString& path, double seconds);
    // The heard file plays on past its intro.
    bool playingOn() const { return m_playingOn; }
    // A click on the file list's entry at `position`: that entry plays. A click on the entry
    // that plays runs the Start/Stop command (it stops, and the entry plays at the next start).
    void fileListClicked(qsizetype position);
    // One run of the sequencer. False when it ended with one of its messages.
    bool PlayTheFile(bool goBack, bool fromNav);

    // A note (what an addition refused, say) that the status line keeps with the next intro, so
    // that the intro's own status does not wipe it out at once.
    void carryNote(const QString& note) { m_carriedNote = note; }

    // The intro heard now (0 for none) and its file.
    quint64 heardIntro() const;
    QString heardPath() const;
    // Where the heard intro ends, in seconds of its file.
    double introMark() const;
    // What the player learnt about the heard file when its intro began.
    const MediaFacts& heardFacts() const { return m_heardFacts; }
    // Stops playing for good and lets go of the files (the program is closing).
    void close();

    // How soon after an intro begins a Delete still counts as meant for the one before it.
    static constexpr int DeleteGuardMs = 400;

signals:
    void stateChanged(Brindlecue::Audition::State state);
    // A new intro sounds (or the heard one changed in another way the status shows).
    void heardChanged();
    // Delete moved a file to the trash (`item`); its entries were at `places` in the lists, which
    // it has left. `heard`: it counted as heard.
    void trashed(const Brindlecue::Trash::Item& item, const Brindlecue::Playlist::Places& places, bool heard);
    // The file list's entry at `position` holds the file that plays: show it.
    void showInFileList(qsizetype position);
    // A seek moved the heard file to `seconds`.
    void seeked(double seconds);
    // The overview of the heard file is ready (the player's overview()).
    void overviewKnown();
    // The heard file began or stopped playing on past its intro.
    void playingOnChanged();

private:
    enum class RunReason { Command, IntroEnded };
    struct Opening {
        quint64 id = 0;
        Sequencer::Pick pick;
        double length = 0.0;
        RunReason reason = RunReason::Command;
        bool goBack = false;
        // The file a click on the file list asked for.
        bool clicked = false;
    };
    struct Following {
        quint64 id = 0;
        Sequencer::Pick pick;
        double length = 0.0;
    };

    clsMusic& requirePlayer();
    void setState(State state);
    bool runSequencer(bool goBack, bool fromNav, RunReason reason);
    double introLength(ReportingOperation& op);
    void settleAfterMessage();
    void introStarted(quint64 id, const QString& path, const MediaFacts& facts);
    void introFailed(quint64 id, const QString& path, MediaEngine::Failure failure, const QString& why);
    void introEnded(quint64 id);
    void heardBegan(const QString& path, const MediaFacts& facts, const QString& note);
    // A Delete or Keep press that came before the heard intro had sounded for the guard's time.
    void tooSoon(const QString& text);
    void followerFailed(const Following& failed, MediaEngine::Failure failure);
    void queueFollower();
    void dropFollower();
    void moveOnAfterFailure(const Opening& failed);
    // True when the entry was in the play list (and is no more).
    bool dropFromPlayList(const Opening& failed);
    void GoToItem(const QString& path);
    // The file has an entry in the file list, or lies in a folder of the folder list.
    bool isListed(const QString& path) const;
    void showStatus();
    void trashDone(const Target& target, bool counted, const Trash::Moved& moved);
    // The heard intro is left (another begins, or it is moved away): it counts as heard when it
    // played to its end or long enough. True when it counts as heard.
    bool leaveHeard(bool reachedItsEnd);
    void setPlayingOn(bool on);
    // Seeks in the heard file to `seconds` (inside it), which then plays on.
    void moveTo(double seconds);

    Services m_services;
    Sequencer m_sequencer;
    clsMusic* m_player = nullptr;
    State m_state = State::Stopped;
    // The mark of the heard intro (whole seconds), kept when the next length cannot be read.
    qint64 m_introEnd = 0;
    Opening m_opening;
    Following m_following;
    MediaFacts m_heardFacts;
    double m_heardLength = 0.0;
    QString m_heardNote;
    // A problem with a file passed over, shown with the next intro.
    QString m_carriedNote;
    // When the heard intro became audible (QDeadlineTimer::current().deadline()).
    qint64 m_heardAtMs = 0;
    int m_failuresInARow = 0;
    // Why there is no sound output now ("No sound output: ..."); empty while there is one.
    QString m_noOutput;
    // A file is being moved to the trash.
    bool m_deleting = false;
    // The heard intro has been counted (heard or not) already, and whether as heard.
    bool m_heardLeft = false;
    bool m_heardCounted = false;
    // The heard file plays on past its intro; it did at some time (then it counts as heard).
    bool m_playingOn = false;
    bool m_heardPlayedOn = false;
    QString m_heardRecord;
    bool m_closed = false;
    QTimer m_statusTimer;
};

} // namespace Brindlecue
