/*
 * Keeps one instance per session bus. claim() exports this object and then tries to own the
 * well-known name without queueing. A later start calls the static handOver(), which sends an Open
 * call that the owner turns into openRequested. The destructor drops the name and object only when
 * claim() won them.
 */
#include "singleinstance.h"

#include "singleinstance_adaptor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace Brindlecue {

namespace {
constexpr int HandOverTimeoutMs = 10000;
}

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent) {
    // The adaptor is a child of this object, and it is what ExportAdaptors puts on the bus.
    new SingleInstanceAdaptor(this);
}

SingleInstance::~SingleInstance() {
    if (m_owned) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QLatin1String(ObjectPath));
        bus.unregisterService(QLatin1String(ServiceName));
    }
}

SingleInstance::Claim SingleInstance::claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return Claim::NoSessionBus;
    }
    // The object first, so a start that finds the name finds it answering.
    if (!bus.registerObject(QLatin1String(ObjectPath), this, QDBusConnection::ExportAdaptors)) {
        return Claim::NoSessionBus;
    }
    const auto reply = bus.interface()->registerService(QLatin1String(ServiceName),
                                                        QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    // With DontQueueService, a name already held gives a reply other than ServiceRegistered, so
    // this start counts as Running instead of waiting in line.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_owned = true;
        return Claim::Owned;
    }
    // Withdraws the object so that a start which lost the name exports nothing.
    bus.unregisterObject(QLatin1String(ObjectPath));
    return Claim::Running;
}

bool SingleInstance::handOver(const QStringList& paths, bool start) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(ServiceName), QLatin1String(ObjectPath),
                                       QStringLiteral("org.brindlecue.Brindlecue"), QStringLiteral("Open"));
    call << paths << start;
    // Blocks up to ten seconds for the running instance; an error or timeout returns false.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, HandOverTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::Open(const QStringList& paths, bool start) {
    emit openRequested(paths, start);
}

} // namespace Brindlecue
