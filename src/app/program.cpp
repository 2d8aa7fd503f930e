/*
 * Builds and wires the running program. The constructor fills in each service the options leave
 * null with its own settings store or widget prompts, then makes the core from the desktop
 * services and the engine factories, then the notifier, the window and, when asked, the desktop
 * integration. start() runs the core's load for the window, then centres the window and shows it.
 * open() posts an openPaths command to the core's command queue, tagged as remote or from the
 * window.
 */
#include "program.h"

#include "app/desktopintegration.h"
#include "core/appcore.h"
#include "core/audition/audition.h"
#include "core/commandqueue.h"
#include "core/lists/handedpaths.h"
#include "core/lists/listcommands.h"
#include "core/settingsstore.h"
#include "engine/mediaenginefactory.h"
#include "engine/tagreaderfactory.h"
#include "platform/sqliteheardstore.h"
#include "core/messenger.h"
#include "platform/desktopnotifier.h"
#include "platform/desktopurlopener.h"
#include "platform/giotrash.h"
#include "platform/widgetprompts.h"
#include "ui/form1.h"

#include <QGuiApplication>
#include <QScreen>

namespace Brindlecue {

Program::Program(Options options)
    : m_urlOpener(std::make_unique<DesktopUrlOpener>()) {
    SettingsStore* settings = options.settings;
    if (settings == nullptr) {
        m_ownSettings = std::make_unique<SettingsStore>();
        settings = m_ownSettings.get();
    }
    Prompts* prompts = options.prompts;
    // Stays null when the caller supplies prompts; only prompts this program owns are later tied
    // to the window.
    WidgetPrompts* widgetPrompts = nullptr;
    if (prompts == nullptr) {
        auto own = std::make_unique<WidgetPrompts>();
        widgetPrompts = own.get();
        prompts = own.get();
        m_ownPrompts = std::move(own);
    }
    // An empty random source falls back to one seeded from the time. The engine, heard-store and
    // tag-reader factories are passed as callables for the core to call when it needs them.
    m_core = std::make_unique<AppCore>(AppCore::Services{
        *prompts, *m_urlOpener, std::make_shared<GioTrash>(), *settings,
        options.random ? options.random : HomePage::timeSeededSource(), options.applicationFolder,
        [] { return createMediaEngine(); }, [] { return std::make_unique<SqliteHeardStore>(); },
        [] { return createTagReader(); }});
    m_notifier = std::make_unique<DesktopNotifier>();
    m_core->messenger().setNotifier(m_notifier.get());
    m_window = std::make_unique<Form1>(*m_core);
    if (widgetPrompts != nullptr) {
        // Done here because the window does not exist until the line above.
        widgetPrompts->setWindow(m_window.get());
    }
    if (options.desktop) {
        m_desktop = std::make_unique<DesktopIntegration>(*m_core, *m_window);
    }
}

Program::~Program() {
    // The desktop's ties and the window go before the core they watch.
    m_desktop.reset();
    // After the desktop ties and the window are gone, the core goes with the remaining members.
    m_window.reset();
}

void Program::start() {
    m_core->Form_Load(*m_window);
    // With no primary screen, the window is shown without being fitted or centred.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_window->fitToScreen(screen->availableGeometry());
        QRect frame = m_window->frameGeometry();
        // Centres the outer frame: an 800×600 frame on an available area centred at (960, 520)
        // gets its top-left near (560, 220).
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
}

} // namespace Brindlecue

namespace Brindlecue {

void Program::open(const QStringList& given, bool startPlaying, bool remote) {
    // An empty list with no start request posts nothing.
    if (given.isEmpty() && !startPlaying) {
        return;
    }
    AppCore& core = *m_core;
    const auto origin = remote ? CommandQueue::Origin::Remote : CommandQueue::Origin::Window;
    // Any program on the session bus may hand over any text: only plain local paths are taken.
    HandedPaths::Sorted sorted = HandedPaths::sort(given);
    // The command runs later from the queue, so the sorted paths are moved into it. core is
    // captured by reference, which relies on the core outliving the queued command.
    core.commands().post(
        [&core, paths = std::move(sorted.taken), refused = std::move(sorted.refused), startPlaying] {
            core.listCommands().openPaths(
                paths,
                [&core, startPlaying] {
                    // Starting only from Stopped keeps a start request from pressing the
                    // start/stop command while an audition is already running.
                    if (startPlaying && core.audition().state() == Audition::State::Stopped) {
                        core.audition().PushButton1_Click();
                    }
                },
                refused);
        },
        origin);
}

void Program::raise() {
    // show() comes first, so a hidden window appears before it is raised and given focus.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace Brindlecue
