#include "filemoves.h"

#include "core/audition/movejobs.h"
#include "core/commandqueue.h"
#include "core/heard/heardmarks.h"
#include "core/mailbox.h"
#include "core/messenger.h"
#include "core/preferences.h"
#include "core/reportingoperation.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace Brindlecue {

namespace {

// How often a copy across drives says how far it got.
constexpr std::chrono::milliseconds ProgressEvery{500};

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
            [this](const Trash::Item& item, const Playlist::Places& places, bool heard) {
                remember({Move::Kind::Trash, item.original, item, {}, places, heard});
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

std::function<void(qint64, qint64)> FileMoves::progressOf(const QString& path) {
    return [mailbox = m_mailbox, name = nameOf(path), last = std::chrono::steady_clock::now(),
            this](qint64 copied, qint64 size) mutable {
        const auto now = std::chrono::steady_clock::now();
        if (now - last < ProgressEvery || size <= 0 || copied >= size) {
            return;
        }
        last = now;
        const qint64 percent = copied * 100 / size;
        mailbox->post([this, name, percent] {
            m_services.messenger.status(
                QStringLiteral("Keeping \u201c%1\u201d: %2 % copied\u2026").arg(name).arg(percent));
        });
    };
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
    op.step(104, [&] {
        // A file that moves is let go of first; a copy leaves it where it is.
        const bool heard = m_services.audition.letGo(target, !copy);
        m_services.moves.start<KeepMover::Outcome>(
            [folder, target, copy, progress = progressOf(target.path)](MoveJobs::Control& control) {
                control.progress = progress;
                return KeepMover(folder).keep(target.path,
                                              copy ? KeepMover::Mode::Copy : KeepMover::Mode::Move, &control);
            },
            [this, target, copy, heard](const KeepMover::Outcome& outcome) {
                kept(target, copy, heard, outcome);
            },
            // What the outcome has to say goes where this press's messages go (no box after a hot key).
            m_services.commands.origin());
    });
}

void FileMoves::kept(const Audition::Target& target, bool copy, bool heard,
                     const KeepMover::Outcome& outcome) {
    const bool moved = outcome.kept() && !copy && !outcome.alreadyThere;
    if (m_services.moves.isFinishing()) {
        // The program is closing: the lists it saves name the file where it is now.
        if (moved) {
            m_services.lists.takeOut(target.path);
        }
        m_services.audition.moveFinished(false);
        return;
    }
    ReportingOperation op = operation(m_services.report, "Keep");
    op.step(106, [&] {
        if (!outcome.kept()) {
            m_services.messenger.tell(
                QStringLiteral("\u201c%1\u201d was not kept: %2").arg(nameOf(target.path), outcome.why),
                Prompts::Icon::Warning);
            return;
        }
        if (outcome.alreadyThere) {
            // Nothing moved, so there is nothing to undo.
            m_services.messenger.status(
                QStringLiteral("\u201c%1\u201d is already in the keep folder.").arg(nameOf(target.path)));
            return;
        }
        if (copy) {
            m_services.messenger.status(QStringLiteral("A copy of \u201c%1\u201d is in %2.")
                                            .arg(nameOf(target.path), QFileInfo(outcome.keptAt).path()));
            return;
        }
        // It leaves the lists at once, so it is never auditioned again from the keep folder
        // (unless the user lists that folder); Undo puts it back.
        const Playlist::Places places = m_services.lists.takeOut(target.path);
        remember({Move::Kind::Keep, target.path, {}, outcome, places, heard});
        m_services.messenger.status(QStringLiteral("\u201c%1\u201d is kept in %2.")
                                        .arg(nameOf(target.path), QFileInfo(outcome.keptAt).path()));
    });
    op.step(108, [&] { m_services.audition.moveFinished(outcome.kept() || target.heard); });
}

void FileMoves::undo() {
    ReportingOperation op = operation(m_services.report, "Undo");
    // While a Delete, Keep or Undo is under way its move is not remembered yet: an Undo now
    // would take back the one before it.
    if (m_services.moves.isRunning() || m_services.audition.isMoving()) {
        return;
    }
    if (m_history.isEmpty()) {
        m_services.messenger.status(QStringLiteral("Nothing to undo: no file was moved in this session."));
        return;
    }
    op.step(100, [&] {
        // Taken off the history whatever comes of it: an Undo that cannot be done is said once,
        // and the moves before it stay undoable.
        const Move move = m_history.takeLast();
        emit undoableChanged(m_history.size());
        m_services.moves.start<QString>(
            [trash = m_services.trash, move](MoveJobs::Control& control) {
                return move.kind == Move::Kind::Trash
                           ? trash->restore(move.trashed)
                           : KeepMover::putBack(move.kept.keptAt, move.kept.identity, move.original, &control)
                                 .why;
            },
            [this, move](const QString& why) { undone(move, why); }, m_services.commands.origin());
    });
}

void FileMoves::undone(const Move& move, const QString& why) {
    if (m_services.moves.isFinishing()) {
        if (why.isEmpty()) {
            m_services.lists.putBack(move.original, move.places);
        }
        return;
    }
    ReportingOperation op = operation(m_services.report, "Undo");
    op.step(102, [&] {
        if (!why.isEmpty()) {
            const QString where =
                move.kind == Move::Kind::Trash
                    ? QStringLiteral("It stays in the trash.")
                    : QStringLiteral("It stays in the keep folder, at %1.").arg(move.kept.keptAt);
            m_services.messenger.tell(QStringLiteral("\u201c%1\u201d could not be brought back: %2\n%3")
                                          .arg(nameOf(move.original), why, where),
                                      Prompts::Icon::Warning);
            return;
        }
        m_services.lists.putBack(move.original, move.places);
        if (move.heard && m_services.heardMarks != nullptr) {
            m_services.heardMarks->mark(move.original);
        }
        m_services.messenger.status(
            QStringLiteral("\u201c%1\u201d is back where it was.").arg(nameOf(move.original)));
    });
}

} // namespace Brindlecue
