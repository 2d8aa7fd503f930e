#include "hotkeyloop.h"

#include "core/reportingoperation.h"
#include "platform/globalhotkeys.h"
#include "core/audition/transportcommands.h"

#include <QObject>

namespace Brindlecue {

const std::array<HotKeyLoop::HotKey, 5>& HotKeyLoop::hotKeys() {
    static const std::array<HotKey, 5> table{{
        {"A00F1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), Command::Next, "Next MP3"},
        {"A00F2", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), Command::StartStop,
         "Start or Stop Playing"},
        {"A00F3", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), Command::PauseResume, "Pause or Resume"},
        {"A00F4", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), Command::StartStop,
         "Start or Stop Playing"},
        {"A00F5", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Command::Previous, "Previous MP3"},
    }};
    return table;
}

HotKeyLoop::HotKeyLoop(ErrorSink& report, GlobalHotKeys& backend, TransportCommands& commands)
    : m_report(report)
    , m_backend(backend)
    , m_commands(commands) {}

void HotKeyLoop::Timer1_Timer(const std::function<void()>& showWindow) {
    if (m_started) {
        return;
    }
    m_started = true;
    ReportingOperation op(m_report,
                          ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("Timer1_Timer")));
    op.step(100, [&] { StopLoop = false; });
    const auto& keys = hotKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        op.step(102 + 2 * static_cast<int>(i),
                [&] { m_identifiers[i] = m_backend.addAtom(QLatin1String(keys[i].name)); });
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        // A refused combination is not an error: the backend says so on the status line.
        op.step(112 + 2 * static_cast<int>(i), [&] {
            m_backend.registerHotKey(m_identifiers[i], keys[i].combination,
                                     QLatin1String(keys[i].description));
        });
    }
    // The hot keys beyond the five: taken and registered the same way.
    for (const Extra& extra : std::as_const(m_extras)) {
        const quint32 identifier = m_backend.addAtom(extra.name);
        m_extraIdentifiers.append(identifier);
        if (!extra.combination.isEmpty()) {
            m_backend.registerHotKey(identifier, extra.combination, extra.description);
        }
    }
    op.step(122, [] {
        // Qt's widgets keep their drawing themselves (persistent drawing is always on).
    });
    op.step(124, [&] { showWindow(); });
    op.step(126, [&] {
        // Queued: a press is handled from the event loop, never inside the backend's event filter.
        QObject::connect(
            &m_backend, &GlobalHotKeys::hotKeyPressed, &m_backend,
            [this](quint32 pressed) { ProcessMessages(pressed); }, Qt::QueuedConnection);
    });
}

void HotKeyLoop::ProcessMessages(quint32 identifier) {
    ReportingOperation op(
        m_report, ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("ProcessMessages")));
    if (op.test(100, [&] { return !StopLoop; })) {
        // [102] waiting for the next message is the Qt event loop's work; [104] takes this one.
        const auto& keys = hotKeys();
        for (size_t i = 0; i < keys.size(); ++i) {
            const int compareStep = 106 + 4 * static_cast<int>(i);
            if (op.test(compareStep, [&] { return identifier != 0 && identifier == m_identifiers[i]; })) {
                op.step(compareStep + 2, [&] { run(keys[i].command); });
                break;
            }
        }
        // [126] the other pending events run in the Qt event loop once this returns.
        if (const qsizetype extra = m_extraIdentifiers.indexOf(identifier); identifier != 0 && extra >= 0) {
            m_extras.at(extra).command();
        }
    }
}

void HotKeyLoop::run(Command command) {
    switch (command) {
    case Command::Next:
        m_commands.next();
        break;
    case Command::StartStop:
        m_commands.startStop();
        break;
    case Command::PauseResume:
        m_commands.pauseResume();
        break;
    case Command::Previous:
        m_commands.previous();
        break;
    }
}

} // namespace Brindlecue
