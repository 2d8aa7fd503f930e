#pragma once
// Global hot keys through the desktop portal's GlobalShortcuts interface (Wayland desktops):
// one session, the combinations bound at once as preferred triggers, presses arriving as
// Activated signals. Only signals from the portal itself and for this session count.
// All calls are asynchronous; the desktop may ask the user before it binds anything.

#include "platform/globalhotkeys.h"

#include <QDBusMessage>
#include <QHash>
#include <QVariantMap>

namespace Brindlecue {

class PortalHotKeys : public GlobalHotKeys {
    Q_OBJECT
public:
    // True when the session bus has a portal that offers global shortcuts.
    static bool isAvailable();

    explicit PortalHotKeys(QObject* parent = nullptr);
    ~PortalHotKeys() override;

    // The session handle once the portal has created the session (empty before).
    QString sessionHandle() const { return m_session; }

protected:
    bool doRegister(quint32 identifier, const QKeySequence& combination) override;

private slots:
    void onSessionResponse(uint response, const QVariantMap& results);
    void onBindResponse(uint response, const QVariantMap& results);
    void onActivated(const QDBusMessage& message);

private:
    // Sends `method` with `arguments` and then `options` (given a request token), and routes
    // the request's Response to `slot`.
    void request(const QString& method, QVariantList arguments, QVariantMap options, const char* slot);
    void createSession();
    void bind();
    void unavailable();

    QHash<QString, quint32> m_identifiers; // shortcut name -> identifier
    QHash<QString, QString> m_triggers;    // shortcut name -> preferred trigger
    QString m_session;
    QString m_requestPath;
    bool m_sessionRequested = false;
    bool m_bindPending = false;
    bool m_toldUnavailable = false;
    int m_tokens = 0;
};

} // namespace Brindlecue
