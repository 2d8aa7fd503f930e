#pragma once
// Keep and Undo. Keep moves the file heard into the keep folder (chosen once; optionally a
// copy instead), its entries follow it to its new path, and the next intro plays. Undo brings
// back the last file this program moved, to the trash or to the keep folder (up to the last
// 20 of the session), to its old path and its old place in the file list; when something now
// stands at the old path nothing is overwritten and the user is told.
//
// The moves run on worker threads; a press that comes meanwhile does nothing.

#include "core/audition/audition.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace Brindlecue {

class CommandQueue;
class ErrorSink;
class Mailbox;
class Messenger;
class Playlist;
class Preferences;
class Trash;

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
        std::shared_ptr<Trash> trash;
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
        // Where the file is now (the keep folder); empty for the trash.
        QString now;
        // Where its entries stood in the file list.
        QList<qsizetype> filePositions;
    };

    void remember(Move move);
    void kept(const Audition::Target& target, bool copy, const QString& keptAt, const QString& why);
    void undone(const Move& move, const QString& why);

    Services m_services;
    QList<Move> m_history;
    bool m_undoing = false;
    std::shared_ptr<Mailbox> m_mailbox;
};

} // namespace Brindlecue
