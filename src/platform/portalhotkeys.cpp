/*
 * Binds the global hot keys through the desktop portal's GlobalShortcuts interface on the session
 * bus. Registrations are collected by name and sent on the next event-loop turn: the first send
 * creates a portal session, later ones bind straight away, and BindShortcuts always carries the
 * whole collected set. Each portal call goes through `request`, which subscribes to the Response
 * signal on the request's object path before calling and moves the subscription if the portal
 * returns another path; the response slots disconnect it. Activated signals of this session map a
 * shortcut name back to its identifier for hotKeyPressed, and refusals are reported once through
 * statusMessage.
 */
#include "portalhotkeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>

namespace {

struct PortalShortcut {
    QString name;
    QVariantMap properties;
};

// The struct goes on the bus as (sa{sv}) and a list of them as a(sa{sv}); the two stream operators
// must keep the same field order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.name << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.name >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace Brindlecue {

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The trigger in the form of the freedesktop shortcuts description, e.g. "CTRL+SHIFT+x".
QString trigger(const QKeySequence& combination) {
    // Only the first key of the sequence is used: Ctrl+Shift+B gives CTRL and SHIFT, then the
    // key's portable text "B" lowered, so "CTRL+SHIFT+b".
    const QKeyCombination keys = combination[0];
    QStringList parts;
    if (keys.keyboardModifiers() & Qt::ControlModifier) {
        parts << QStringLiteral("CTRL");
    }
    if (keys.keyboardModifiers() & Qt::AltModifier) {
        parts << QStringLiteral("ALT");
    }
    if (keys.keyboardModifiers() & Qt::ShiftModifier) {
        parts << QStringLiteral("SHIFT");
    }
    if (keys.keyboardModifiers() & Qt::MetaModifier) {
        parts << QStringLiteral("LOGO");
    }
    parts << QKeySequence(keys.key()).toString(QKeySequence::PortableText).toLower();
    return parts.join(QLatin1Char('+'));
}

QString pathOf(const QVariant& value) {
    // A handle may arrive as an object path or as a value QVariant turns into a string; anything
    // else yields an empty string.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    return value.toString();
}

} // namespace

bool PortalHotKeys::isAvailable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Blocks for up to 3000 ms; no bus, no portal service, any error reply or an interface version
    // below 1 all give false.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(Service)) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << Interface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 3000);
    // Properties.Get wraps the value in a D-Bus variant, which is unwrapped before the version is
    // read.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toUInt() >= 1;
}

PortalHotKeys::PortalHotKeys(QObject* parent)
    : GlobalHotKeys(parent) {
    // Registered before any shortcut list is marshalled or read back with qdbus_cast.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Activated is subscribed for the object's whole life; onActivated filters out other sessions.
    QDBusConnection::sessionBus().connect(Service, Path, Interface, QStringLiteral("Activated"), this,
                                          SLOT(onActivated(QDBusMessage)));
}

PortalHotKeys::~PortalHotKeys() {
    if (!m_session.isEmpty()) {
        // Sent without waiting for a reply, as the destructor cannot wait for one.
        QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
            Service, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    }
}

bool PortalHotKeys::doRegister(quint32 identifier, const QKeySequence& combination) {
    const QString name = atomName(identifier);
    // A second registration of the same name replaces its identifier and trigger. True is returned
    // at once; what the portal decides arrives later through statusMessage.
    m_identifiers.insert(name, identifier);
    m_triggers.insert(name, trigger(combination));
    // The combinations registered one after another go to the portal in one request.
    if (!m_bindPending) {
        // Five registrations in a row set one timer and so make one request; bind clears the flag.
        m_bindPending = true;
        QTimer::singleShot(0, this, [this] {
            if (m_session.isEmpty()) {
                createSession();
            } else {
                bind();
            }
        });
    }
    return true;
}

void PortalHotKeys::request(const QString& method, QVariantList arguments, QVariantMap options,
                            const char* slot) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The counter makes every request token distinct: brindlecue1, brindlecue2 and so on.
    const QString token = QStringLiteral("brindlecue%1").arg(++m_tokens);
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    // The portal names the request after the caller and the token; listen before asking, so
    // that a quick answer is not missed.
    QString sender = bus.baseService().mid(1);
    // A unique name ":1.42" becomes "1_42", giving ".../request/1_42/brindlecue3" for the third
    // request.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    m_requestPath = Path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus.connect(Service, m_requestPath, RequestInterface, QStringLiteral("Response"), this, slot);

    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, slot, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            qCDebug(lcHotKeys) << "the portal refused the request:" << reply.error().message();
            // An error reply to any request counts as the portal being unavailable.
            unavailable();
            return;
        }
        const QString handle = reply.value().path();
        // When the returned handle differs from the predicted path, the Response subscription
        // moves to the returned one.
        if (handle != m_requestPath) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.disconnect(Service, m_requestPath, RequestInterface, QStringLiteral("Response"), this, slot);
            m_requestPath = handle;
            bus.connect(Service, handle, RequestInterface, QStringLiteral("Response"), this, slot);
        }
    });
}

void PortalHotKeys::createSession() {
    // While the first session request is pending, further registrations land in m_triggers and go
    // out with the bind that follows its response; m_bindPending stays set until then, so no
    // further timer is started.
    if (m_sessionRequested) {
        return;
    }
    m_sessionRequested = true;
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), QStringLiteral("brindlecue")}},
            SLOT(onSessionResponse(uint, QVariantMap)));
}

void PortalHotKeys::onSessionResponse(uint response, const QVariantMap& results) {
    QDBusConnection::sessionBus().disconnect(Service, m_requestPath, RequestInterface,
                                             QStringLiteral("Response"), this,
                                             SLOT(onSessionResponse(uint, QVariantMap)));
    qCDebug(lcHotKeys) << "portal session response" << response << results;
    // Response 0 is success; any other code leaves m_session empty.
    m_session = response == 0 ? pathOf(results.value(QStringLiteral("session_handle"))) : QString();
    if (m_session.isEmpty()) {
        unavailable();
        return;
    }
    bind();
}

void PortalHotKeys::bind() {
    m_bindPending = false;
    QList<PortalShortcut> shortcuts;
    for (auto it = m_triggers.cbegin(); it != m_triggers.cend(); ++it) {
        shortcuts.append({it.key(),
                          {{QStringLiteral("description"), description(m_identifiers.value(it.key()))},
                           {QStringLiteral("preferred_trigger"), it.value()}}});
    }
    // Sorted by name, so the order sent does not depend on how the containers iterate.
    std::sort(shortcuts.begin(), shortcuts.end(),
              [](const PortalShortcut& a, const PortalShortcut& b) { return a.name < b.name; });
    // The arguments are the session handle as an object path, the shortcuts and an empty
    // parent-window string.
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString()}, {},
            SLOT(onBindResponse(uint, QVariantMap)));
}

void PortalHotKeys::onBindResponse(uint response, const QVariantMap& results) {
    qCDebug(lcHotKeys) << "portal bind response" << response << results;
    QDBusConnection::sessionBus().disconnect(Service, m_requestPath, RequestInterface,
                                             QStringLiteral("Response"), this,
                                             SLOT(onBindResponse(uint, QVariantMap)));
    if (response != 0) {
        unavailable();
        return;
    }
    // The portal answers with the shortcuts as bound. Some desktops (KDE Plasma 5.27) bind none
    // at first and send the user to their shortcut settings instead: say so, or the keys would
    // seem broken.
    const auto answered = results.constFind(QStringLiteral("shortcuts"));
    // Without a shortcuts list there is nothing to check and no message is sent.
    if (answered == results.cend()) {
        return;
    }
    const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(answered.value());
    const bool anyBound =
        std::any_of(shortcuts.cbegin(), shortcuts.cend(), [](const PortalShortcut& shortcut) {
            // A shortcut counts as bound only when the portal gave it a non-empty
            // trigger_description.
            return !shortcut.properties.value(QStringLiteral("trigger_description")).toString().isEmpty();
        });
    if (!anyBound) {
        emit statusMessage(
            tr("The desktop has not given Brindlecue its global hot keys yet: choose them in its "
               "keyboard shortcut settings. The media keys (MPRIS) steer Brindlecue meanwhile."));
    }
}

void PortalHotKeys::onActivated(const QDBusMessage& message) {
    // Activated (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QVariantList arguments = message.arguments();
    // A session handle and a shortcut id are needed; activations of other sessions are ignored.
    if (m_session.isEmpty() || arguments.size() < 2 || pathOf(arguments.at(0)) != m_session) {
        return;
    }
    const QString shortcut = arguments.at(1).toString();
    const auto found = m_identifiers.constFind(shortcut);
    // Names this object never registered are dropped.
    if (found != m_identifiers.cend()) {
        emit hotKeyPressed(found.value());
    }
}

void PortalHotKeys::unavailable() {
    // A refused session and a refused binding are one piece of news to the user.
    if (m_toldUnavailable) {
        return;
    }
    // Set before emitting, so any later refusal stays silent.
    m_toldUnavailable = true;
    emit statusMessage(
        tr("The desktop did not bind the global hot keys; the media keys (MPRIS) still steer Brindlecue."));
}

} // namespace Brindlecue
