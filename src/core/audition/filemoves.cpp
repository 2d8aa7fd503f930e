#include "filemoves.h"

#include "core/commandqueue.h"
#include "core/keep/keepmover.h"
#include "core/lists/playlist.h"
#include "core/mailbox.h"
#include "core/messenger.h"
#include "core/preferences.h"
#include "core/reportingoperation.h"
#include "core/trash.h"

#include <QDir>
#include <QFileInfo>

namespace Brindlecue {

namespace {

ReportingOperation operation(ErrorSink& report, const char* name) {
    return {report, ReportingOperation::path(QStringLiteral("Form1"), QLatin1String(name))};
}

QString nameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

FileMoves::FileMoves(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_mailbox(std::make_shared<Mailbox>(this)) {
    connect(&m_services.audition, &Audition::trashed, this,
            [this](const QString& path, const QList<qsizetype>& positions) {
                remember({Move::Kind::Trash, path, {}, positions});
            });
}

FileMoves::~FileMoves() {
    m_mailbox->close();
}

void FileMoves::remember(Move move) {
    m_history.append(std::move(move));
    while (m_history.size() > Remembered) {
        m_history.removeFirst();
    }
    emit undoableChanged(m_history.size());
}

void FileMoves::keep() {
    ReportingOperation op = operation(m_services.report, "Keep");
    Audition::Target target;
    op.step(100, [&] {
        target = m_services.audition.pressTarget(
            QStringLiteral("The intro had only just begun: nothing was moved to the keep folder."));
    });
    if (target.path.isEmpty()) {
        // Nothing sounds and no entry is chosen: as Pause says then.
        if (m_services.audition.state() == Audition::State::Stopped && !m_services.audition.isMoving()) {
            m_services.messenger.tell(QStringLiteral("Please start playing first."));
        }
        return;
    }
    Preferences& preferences = m_services.preferences;
    op.step(102, [&] {
        if (preferences.keepFolder().isEmpty() || !QFileInfo(preferences.keepFolder()).isDir()) {
            // Chosen once, the first time (and again when it is gone); never in a dialog that
            // would take the keyboard from the program the user works in (after a hot key).
            if (m_services.commands.origin() == CommandQueue::Origin::Remote) {
                m_services.messenger.tell(
                    preferences.keepFolder().isEmpty()
                        ? QStringLiteral(
                              "Choose a keep folder first: press Keep in the window, or choose it under "
                              "Options\u2026.")
                        : QStringLiteral(
                              "The keep folder %1 is not there any more: press Keep in the window, or "
                              "choose it again under Options\u2026.")
                              .arg(preferences.keepFolder()));
                return;
            }
            const QString folder = m_services.messenger.browseForFolder(
                QStringLiteral("Please select the folder for the files you keep:"), QDir::homePath());
            if (!folder.isEmpty()) {
                preferences.setKeepFolder(folder);
            }
        }
    });
    const QString folder = preferences.keepFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return; // said above, or the dialog was cancelled
    }
    const bool copy = preferences.keepByCopying();
    // What the outcome has to say goes where this press's messages go (no box after a hot key).
    const CommandQueue::Origin origin = m_services.commands.origin();
    op.step(104, [&] {
        // A file that moves is let go of first; a copy leaves it where it is.
        m_services.audition.letGo(target, !copy);
        runInBackground([mailbox = m_mailbox, folder, target, copy, origin, this] {
            const KeepMover::Outcome outcome =
                KeepMover(folder).keep(target.path, copy ? KeepMover::Mode::Copy : KeepMover::Mode::Move);
            mailbox->post([this, target, copy, outcome, origin] {
                m_services.commands.runInternal(
                    [this, target, copy, outcome] { kept(target, copy, outcome.keptAt, outcome.why); },
                    origin);
            });
        });
    });
}

void FileMoves::kept(const Audition::Target& target, bool copy, const QString& keptAt, const QString& why) {
    ReportingOperation op = operation(m_services.report, "Keep");
    op.step(106, [&] {
        if (!why.isEmpty()) {
            m_services.messenger.tell(
                QStringLiteral("\u201c%1\u201d was not kept: %2").arg(nameOf(target.path), why),
                Prompts::Icon::Warning);
            return;
        }
        if (copy) {
            m_services.messenger.status(QStringLiteral("A copy of \u201c%1\u201d is in %2.")
                                            .arg(nameOf(target.path), QFileInfo(keptAt).path()));
            return;
        }
        // The entries follow the file to its new path.
        EntryListModel& files = m_services.lists.files();
        const QList<qsizetype> positions = files.positionsOf(target.path);
        files.rename(target.path, keptAt);
        m_services.lists.playList().rename(target.path, keptAt);
        remember({Move::Kind::Keep, target.path, keptAt, positions});
        m_services.messenger.status(QStringLiteral("\u201c%1\u201d is kept in %2.")
                                        .arg(nameOf(target.path), QFileInfo(keptAt).path()));
    });
    op.step(108, [&] { m_services.audition.moveFinished(why.isEmpty() || target.heard); });
}

void FileMoves::undo() {
    ReportingOperation op = operation(m_services.report, "Undo");
    // While a Delete or Keep is under way its move is not remembered yet: an Undo now would take
    // back the one before it.
    if (m_undoing || m_services.audition.isMoving()) {
        return;
    }
    if (m_history.isEmpty()) {
        m_services.messenger.status(QStringLiteral("Nothing to undo: no file was moved in this session."));
        return;
    }
    const CommandQueue::Origin origin = m_services.commands.origin();
    op.step(100, [&] {
        const Move move = m_history.takeLast();
        emit undoableChanged(m_history.size());
        m_undoing = true;
        runInBackground([mailbox = m_mailbox, trash = m_services.trash, move, origin, this] {
            const QString why = move.kind == Move::Kind::Trash
                                    ? trash->restore(move.original)
                                    : KeepMover::putBack(move.now, move.original).why;
            mailbox->post([this, move, why, origin] {
                m_services.commands.runInternal([this, move, why] { undone(move, why); }, origin);
            });
        });
    });
}

void FileMoves::undone(const Move& move, const QString& why) {
    m_undoing = false;
    ReportingOperation op = operation(m_services.report, "Undo");
    op.step(102, [&] {
        if (!why.isEmpty()) {
            // It stays where it is; Undo can try again once the way is clear.
            remember(move);
            m_services.messenger.tell(QStringLiteral("\u201c%1\u201d could not be brought back: %2")
                                          .arg(nameOf(move.original), why),
                                      Prompts::Icon::Warning);
            return;
        }
        EntryListModel& files = m_services.lists.files();
        EntryListModel& playList = m_services.lists.playList();
        if (move.kind == Move::Kind::Keep) {
            files.rename(move.now, move.original);
            playList.rename(move.now, move.original);
        } else {
            // Back at its old places in the file list (the play list still holds it until the
            // next rebuild).
            for (const qsizetype position : move.filePositions) {
                files.insert(std::min(position, files.count() + 1), move.original);
            }
            // And in the play list, when a rebuild or a pass took it out: it comes next.
            if (playList.find(move.original) < 1) {
                playList.insert(std::min(playList.selectedPosition() + 1, playList.count() + 1),
                                move.original);
            }
        }
        m_services.messenger.status(
            QStringLiteral("\u201c%1\u201d is back where it was.").arg(nameOf(move.original)));
    });
}

} // namespace Brindlecue
