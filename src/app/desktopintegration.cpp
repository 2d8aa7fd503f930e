/*
 * Ties the desktop to the audition through one RemoteControl built from the core's parts, which
 * serves both the MPRIS service and the hot-key loop. A backend chosen by the factory grabs the
 * keys. Status text from the backend and from MPRIS goes to the messenger, and MPRIS raise and
 * quit requests act on the window. The extra hot keys are added and the loop started only when the
 * core's start timer fires, after the stored preferences have been read. The MPRIS service is
 * announced at the end of construction.
 */
#include "desktopintegration.h"

#include "core/appcore.h"
#include "core/audition/remotecontrol.h"
#include "core/errorreport.h"
#include "core/messenger.h"
#include "core/preferences.h"
#include "platform/globalhotkeys.h"
#include "platform/globalhotkeysfactory.h"
#include "platform/hotkeyloop.h"
#include "platform/mprisservice.h"
#include "ui/form1.h"
#include "ui/hotkeyrule.h"

namespace Brindlecue {

// The initialisers run in the members' declared order, and this code needs that order: m_mpris and
// m_loop take m_remote, and m_loop also takes m_backend. Reordering the members in the header
// would hand them pointers not yet set.
DesktopIntegration::DesktopIntegration(AppCore& core, Form1& window)
    : m_remote(new RemoteControl(core.audition(), core.options(), core.lists(), core.commands(),
                                 &core.fileMoves(), &core.tags(), &core))
    , m_backend(GlobalHotKeysFactory::create(&core))
    , m_mpris(new MprisService(*m_remote, *m_remote, &core))
    , m_loop(std::make_unique<HotKeyLoop>(core.errorReport(), *m_backend, *m_remote)) {
    Messenger& messenger = core.messenger();
    QObject::connect(m_backend, &GlobalHotKeys::statusMessage, &messenger, &Messenger::status);
    QObject::connect(m_mpris, &MprisService::statusMessage, &messenger, &Messenger::status);
    // Shows, raises and activates the window in turn, so a hidden window is shown and brought
    // forward.
    QObject::connect(m_mpris, &MprisService::raiseRequested, &window, [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(m_mpris, &MprisService::quitRequested, &window, &QWidget::close);
    // The window is the connection's context, so this runs on the window's thread and stops being
    // called once the window is destroyed.
    QObject::connect(&core, &AppCore::startTimerFired, &window, [this, &core, &window] {
        // Keep, Undo and Play on have hot keys of their own, changeable in the options (from the
        // next start): read here, once the start-up has read the stored choices.
        const Preferences& preferences = core.preferences();
        // A combination edited by hand into the settings that would take a key from every
        // program (no Ctrl, Alt or Super) is not grabbed; the status line names it.
        QStringList refused;
        // An empty text (no key chosen) or an acceptable combination comes back as parsed. Any
        // other text is recorded in refused and gives an empty sequence, so that command gets no
        // key.
        const auto checked = [&refused](const QString& command, const QString& text) {
            const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
            if (text.isEmpty() || HotKeyRule::acceptable(keys)) {
                return keys;
            }
            refused.append(QStringLiteral("the %1 hot key \u201c%2\u201d").arg(command, text));
            return QKeySequence();
        };
        // Each extra pairs a name, its keys, a description and the remote command it runs.
        m_loop->addExtra({QStringLiteral("Keep"), checked(QStringLiteral("Keep"), preferences.keepHotKey()),
                          QStringLiteral("Keep the file heard"), [this] { m_remote->keep(); }});
        m_loop->addExtra({QStringLiteral("Undo"), checked(QStringLiteral("Undo"), preferences.undoHotKey()),
                          QStringLiteral("Undo the last move"), [this] { m_remote->undo(); }});
        m_loop->addExtra(
            {QStringLiteral("PlayOn"), checked(QStringLiteral("Play on"), preferences.playOnHotKey()),
             QStringLiteral("Play on past the intro, or back to intros"), [this] { m_remote->playOn(); }});
        // A single status line names every refused key, joined with "and", rather than one message
        // per key.
        if (!refused.isEmpty()) {
            core.messenger().status(
                QStringLiteral("Not taken: %1 in the settings has no Ctrl, Alt or Super, and would take its "
                               "key from every program. Choose another under \u201cOptions\u2026\u201d.")
                    .arg(refused.join(QStringLiteral(" and "))));
        }
        // The loop gets a callback that shows the window.
        m_loop->Timer1_Timer([&window] { window.show(); });
    });
    // The announcement is made now, at construction, not on the start timer.
    m_mpris->announce();
}

DesktopIntegration::~DesktopIntegration() = default;

} // namespace Brindlecue
