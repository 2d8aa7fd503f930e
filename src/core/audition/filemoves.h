#pragma once
// Keep and Undo. Keep moves the file heard into the keep folder (chosen once; optionally a
// copy instead); the file leaves the lists, and the next intro plays. Undo brings back the
// last file this program moved, to the trash or to the keep folder (up to the last 20 of the
// session): exactly the item that move made, to its old path and its old places in the lists,
// with its heard mark. When that cannot be done (something now stands at the old path, say),
// the user is told why once, nothing is overwritten, and the moves before it can still be
// undone.
//
// The moves run on worker threads (MoveJobs); a press that comes meanwhile does nothing.

#include "core/audition/audition.h"
#include "core/keep/keepmover.h"
#include "core/lists/playlist.h"
#include "core/trash.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace Brindlecue {

class CommandQueue;
class ErrorSink;
class HeardMarks;
class Mailbox;
class Messenger;
class MoveJobs;
class Preferences;

class FileMoves : public QObject {
    Q_OBJECT
public:
    struct Services {
        Audition& audition;
        Playlist& lists;
        Preferences& preferences;
        Messenger& messenger;
        ErrorSink& report;
        CommandQueue& commands;
        MoveJobs& moves;
        std::shared_ptr<Trash> trash;
        // Optional: the heard marks, which follow a file brought back.
        HeardMarks* heardMarks = nullptr;
    };

    explicit FileMoves(Services services, QObject* parent = nullptr);
    ~FileMoves() override;

    // The Keep command (a reporting operation).
    void keep();
    // The Undo command (a reporting operation).
    void undo();
    // How many moves Undo can still take back.
    qsizetype undoable() const { return m_history.size(); }

    static constexpr qsizetype Remembered = 20;

signals:
    void undoableChanged(qsizetype moves);

private:
    struct Move {
        enum class Kind { Trash, Keep };
        Kind kind = Kind::Trash;
        QString original;
        // What the move made: the item in the trash, or the file in the keep folder.
        Trash::Item trashed;
        KeepMover::Outcome kept;
        // Where its entries stood in the lists.
        Playlist::Places places;
        // It counted as heard: the mark comes back with it.
        bool heard = false;
    };

    void remember(Move move);
    void kept(const Audition::Target& target, bool copy, bool heard, const KeepMover::Outcome& outcome);
    void undone(const Move& move, const QString& why);
    // Copy progress of a Keep across drives, on the status line now and then.
    std::function<void(qint64, qint64)> progressOf(const QString& path);

    Services m_services;
    QList<Move> m_history;
    std::shared_ptr<Mailbox> m_mailbox;
};

} // namespace Brindlecue
