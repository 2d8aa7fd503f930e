/*
 * Shows a desktop notification by sending a Notify call to the freedesktop notification service on
 * the session bus, after checking that the bus is reachable and the service is running or can be
 * started on demand; otherwise it returns false without sending.
 */
#include "desktopnotifier.h"

#include "core/installlayout.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace Brindlecue {

namespace {
constexpr char Service[] = "org.freedesktop.Notifications";
constexpr int ShownForMs = 6000;
} // namespace

bool DesktopNotifier::notify(const QString& title, const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    const QString service = QLatin1String(Service);
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon->isServiceRegistered(service).value() &&
        !daemon->activatableServiceNames().value().contains(service)) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/Notifications"), service, QStringLiteral("Notify"));
    // The arguments follow Notify's order: application name, a replaces id of 0 for a new notice,
    // icon, summary, body, no actions, hints, then the timeout in milliseconds.
    call << title << quint32(0) << QLatin1String(InstallLayout::DesktopFileName) << title << text
         << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), QLatin1String(InstallLayout::DesktopFileName)}}
         << qint32(ShownForMs);
    return bus.send(call);
}

} // namespace Brindlecue
