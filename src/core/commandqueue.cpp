/*
 * Runs commands one at a time from two queues, emptied by drain(). Internal news always comes
 * first; user commands follow unless the queue is held. m_running makes a nested run(),
 * runInternal() or release() only enqueue its command, and the loop already running takes it once
 * the current command returns. execute() marks the messenger as remote for the length of a Remote
 * command and turns any exception that escapes into a warning message.
 */
#include "commandqueue.h"

#include "core/apperror.h"
#include "core/messenger.h"

#include <QScopeGuard>
#include <QTimer>

namespace Brindlecue {

CommandQueue::CommandQueue(Messenger& messenger, QObject* parent)
    : QObject(parent)
    , m_messenger(messenger) {}

void CommandQueue::run(Command command, Origin origin) {
    // After close(), new commands are dropped, including posted ones that arrive later.
    if (m_closed) {
        return;
    }
    m_waiting.enqueue({std::move(command), origin});
    drain();
}

void CommandQueue::post(Command command, Origin origin) {
    // The queue is the timer's context, so a posted command is dropped if the queue is destroyed
    // first.
    QTimer::singleShot(
        0, this, [this, command = std::move(command), origin]() mutable { run(std::move(command), origin); });
}

void CommandQueue::runInternal(Command command, Origin origin) {
    if (m_closed) {
        return;
    }
    m_internal.enqueue({std::move(command), origin});
    drain();
}

void CommandQueue::hold() {
    m_held = true;
}

void CommandQueue::release() {
    m_held = false;
    // Those that waited run from the event loop, not inside whoever released them.
    QTimer::singleShot(0, this, &CommandQueue::drain);
}

void CommandQueue::close() {
    m_closed = true;
    m_internal.clear();
    m_waiting.clear();
}

void CommandQueue::drain() {
    // A nested call, from inside a command or from a message box's event loop, returns here and
    // leaves the work to the outer loop.
    if (m_running) {
        return;
    }
    m_running = true;
    // The guard resets both fields on every way out of drain, so the queue does not stay marked as
    // running.
    const auto done = qScopeGuard([this] {
        m_running = false;
        m_origin = Origin::Window;
    });
    // The held flag is checked on each turn, so a command that calls hold() stops the user's
    // commands queued after it.
    while (!m_closed) {
        if (!m_internal.isEmpty()) {
            execute(m_internal.dequeue());
        } else if (!m_held && !m_waiting.isEmpty()) {
            execute(m_waiting.dequeue());
        } else {
            break;
        }
    }
}

void CommandQueue::execute(const Waiting& waiting) {
    m_origin = waiting.origin;
    m_messenger.setRemote(waiting.origin == Origin::Remote);
    const auto done = qScopeGuard([this] { m_messenger.setRemote(false); });
    try {
        waiting.command();
    } catch (...) {
        // A command without a report of its own: its failure is shown, and the program goes on.
        m_messenger.tell(currentFailureDescription(), Prompts::Icon::Warning);
    }
}

} // namespace Brindlecue
