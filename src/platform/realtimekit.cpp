/*
 * Asks RealtimeKit on the system bus to make one thread real-time. It checks the bus and the
 * service, caps the wanted priority at the service's MaxRealtimePriority, then calls
 * MakeThreadRealtime; any failure returns false with a reason in `why`.
 */
#include "realtimekit.h"

#include <algorithm>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariant>

namespace Brindlecue {

namespace {
constexpr char Service[] = "org.freedesktop.RealtimeKit1";
constexpr char Path[] = "/org/freedesktop/RealtimeKit1";
constexpr char Interface[] = "org.freedesktop.RealtimeKit1";
constexpr int CallLimitMs = 2000;
} // namespace

bool RealtimeKit::makeRealtime(long threadId, int priority, QString& why) {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        why = QStringLiteral("no system bus");
        return false;
    }
    QDBusInterface kit(QLatin1String(Service), QLatin1String(Path), QLatin1String(Interface), bus);
    // Bounds the blocking MakeThreadRealtime call at two seconds, so a stalled service cannot hang
    // the caller.
    kit.setTimeout(CallLimitMs);
    if (!kit.isValid()) {
        why = QStringLiteral("RealtimeKit is not there");
        return false;
    }
    // The service grants no more than its own limit.
    const QVariant most = kit.property("MaxRealtimePriority");
    // An unreadable or non-positive limit leaves the priority as asked; asking 20 with a limit of
    // 10 sends 10.
    if (most.isValid() && most.toInt() > 0) {
        priority = std::min(priority, most.toInt());
    }
    const QDBusReply<void> reply =
        kit.call(QStringLiteral("MakeThreadRealtime"), QVariant::fromValue(static_cast<qulonglong>(threadId)),
                 QVariant::fromValue(static_cast<uint>(priority)));
    if (!reply.isValid()) {
        why = reply.error().message();
        return false;
    }
    return true;
}

} // namespace Brindlecue
