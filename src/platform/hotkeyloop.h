#pragma once
// The global hot keys of the main window: the one-time start step (Timer1_Timer) that takes
// the identifiers of "A00F1" to "A00F5" and registers the five combinations, and
// ProcessMessages, which runs the command of one hot-key press. The Qt event loop is the
// message loop: it delivers each press here, queued (never from inside the backend's event
// filter), and every other event runs in it as usual.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace Brindlecue {

class ErrorSink;
class GlobalHotKeys;
class TransportCommands;

class HotKeyLoop {
public:
    enum class Command { Next, StartStop, PauseResume, Previous };
    struct HotKey {
        const char* name;
        QKeySequence combination;
        Command command;
        const char* description;
    };
    // In the order of registration and of comparison.
    static const std::array<HotKey, 5>& hotKeys();

    HotKeyLoop(ErrorSink& report, GlobalHotKeys& backend, TransportCommands& commands);

    // A hot key beyond the five (Keep, Undo): its own name, combination and command.
    struct Extra {
        QString name;
        QKeySequence combination;
        QString description;
        std::function<void()> command;
    };
    // Registered by the start step after the five; call before it.
    void addExtra(Extra extra) { m_extras.append(std::move(extra)); }

    // The start step: steps 100 to 126. `showWindow` is step 124.
    void Timer1_Timer(const std::function<void()>& showWindow);
    // Runs the command of the hot key `identifier` (steps 100 to 124); unknown identifiers are
    // dropped. The commands themselves wait their turn in the program's command queue.
    void ProcessMessages(quint32 identifier);

    // The loop's exit flag: cleared by the start step; nothing in the program sets it.
    bool StopLoop = false;
    quint32 identifier(qsizetype index) const { return m_identifiers.at(static_cast<size_t>(index)); }

private:
    void run(Command command);

    ErrorSink& m_report;
    GlobalHotKeys& m_backend;
    TransportCommands& m_commands;
    std::array<quint32, 5> m_identifiers{};
    QList<Extra> m_extras;
    QList<quint32> m_extraIdentifiers;
    bool m_started = false;
};

} // namespace Brindlecue
