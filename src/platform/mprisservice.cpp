/*
 * Builds the MprisPlayer as a child, hangs the generated root and player adaptors on it and passes
 * its raise and quit requests on. On a connected session bus it exports the player at the MPRIS
 * object path, then tries to own the base name and after that a name suffixed with the process id.
 * Each stage stops at the first failure, leaving m_serviceName empty; the destructor gives up only
 * what was obtained.
 */
#include "mprisservice.h"

#include "mpris_player_adaptor.h"
#include "mpris_root_adaptor.h"
#include "platform/mprisplayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace Brindlecue {

namespace {

bool own(QDBusConnection& bus, const QString& name) {
    // The name is not queued for and cannot be taken over later; only an immediate
    // ServiceRegistered counts as owning it.
    return bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                            QDBusConnectionInterface::DontAllowReplacement) ==
           QDBusConnectionInterface::ServiceRegistered;
}

} // namespace

MprisService::MprisService(TransportCommands& commands, PlaybackStatusSource& status, QObject* parent)
    : QObject(parent)
    , m_player(new MprisPlayer(commands, status, this)) {
    // The adaptors must be on the player before registerObject, which exports them through
    // ExportAdaptors.
    new MprisRootAdaptor(m_player);
    new MprisPlayerAdaptor(m_player);
    connect(m_player, &MprisPlayer::raiseRequested, this, &MprisService::raiseRequested);
    connect(m_player, &MprisPlayer::quitRequested, this, &MprisService::quitRequested);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    m_objectRegistered =
        bus.registerObject(QLatin1String(MprisPlayer::ObjectPath), m_player, QDBusConnection::ExportAdaptors);
    if (!m_objectRegistered) {
        return;
    }
    const QString base = QLatin1String(BaseName);
    if (own(bus, base)) {
        m_serviceName = base;
        return;
    }
    // The suffix MPRIS asks of a second instance of the same player.
    const QString suffixed = base + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    if (own(bus, suffixed)) {
        m_serviceName = suffixed;
    }
}

MprisService::~MprisService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!m_serviceName.isEmpty()) {
        bus.unregisterService(m_serviceName);
    }
    if (m_objectRegistered) {
        bus.unregisterObject(QLatin1String(MprisPlayer::ObjectPath));
    }
}

void MprisService::announce() {
    // An empty name or the base name sends nothing.
    if (!m_serviceName.isEmpty() && m_serviceName != QLatin1String(BaseName)) {
        emit statusMessage(tr("Another Brindlecue is running: the media keys steer that one, this window "
                              "answers to its own buttons."));
    }
}

} // namespace Brindlecue
