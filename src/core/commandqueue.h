#pragma once
// Runs the program's commands one at a time, each to its end. A command asked for while
// another one runs (from a timer, a hot key, a D-Bus call or finished background work,
// delivered inside a message box's own event loop) waits until the running one is over,
// then runs; nothing ever runs inside another command.
//
// Two kinds wait here: the user's commands (buttons, keys, hot keys, the desktop's media
// controls), which can be held back for a while (at start-up, until the stored lists are
// in), and the program's own news (finished background work, the player's signals), which
// is never held and runs before the user's waiting commands.
//
// Each user command remembers where it came from: the window, or a remote control (hot
// keys, the desktop's media controls, a second start of the program), so messages can be
// given in the way that suits it.

#include <QObject>
#include <QQueue>

#include <functional>

namespace Brindlecue {

class Messenger;

class CommandQueue : public QObject {
    Q_OBJECT
public:
    enum class Origin { Window, Remote };
    using Command = std::function<void()>;

    explicit CommandQueue(Messenger& messenger, QObject* parent = nullptr);

    // A user's command: now when nothing runs and nothing is held, else after those waiting.
    void run(Command command, Origin origin = Origin::Window);
    // The same, always later from the event loop: for callers inside event filters or D-Bus handlers.
    void post(Command command, Origin origin = Origin::Window);
    // The program's own news: now when nothing runs, else right after the running command. The
    // end of a user's command that finished on a worker (a file moved) speaks as that command
    // would: give its `origin`.
    void runInternal(Command command, Origin origin = Origin::Window);

    // Holds the user's commands back (they wait) until release().
    void hold();
    void release();
    bool isHeld() const { return m_held; }

    bool isRunning() const { return m_running; }
    // Where the running command came from (Window when none runs).
    Origin origin() const { return m_origin; }
    // Nothing runs any more (the program is closing); waiting commands are dropped.
    void close();

private:
    struct Waiting {
        Command command;
        Origin origin;
    };
    void drain();
    void execute(const Waiting& waiting);

    Messenger& m_messenger;
    QQueue<Waiting> m_internal;
    QQueue<Waiting> m_waiting;
    Origin m_origin = Origin::Window;
    bool m_running = false;
    bool m_held = false;
    bool m_closed = false;
};

} // namespace Brindlecue
