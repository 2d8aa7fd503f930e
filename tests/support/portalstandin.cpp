// A small stand-in for the desktop portal's GlobalShortcuts interface on a private session
// bus (the real portal needs a compositor). It answers CreateSession and BindShortcuts as the
// portal does (a request object whose Response signal carries the results), prints each bind
// as a line on standard output, and on request sends Activated: from the portal's own
// connection (Activate) or from another connection that does not own the portal's name
// (ActivateAsStranger). It answers a bind with the shortcuts bound to their preferred
// triggers; with --assign-later it binds none and answers with an empty list, as a desktop
// does that leaves the choice of keys to its shortcut settings (KDE Plasma 5.27).

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTextStream>

#include <cstdio>

struct Shortcut {
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(Shortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

QString senderElement(const QString& sender) {
    QString element = sender.mid(1);
    element.replace(QLatin1Char('.'), QLatin1Char('_'));
    return element;
}

class StandIn : public QDBusVirtualObject {
public:
    explicit StandIn(bool assignLater)
        : m_assignLater(assignLater) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        QDBusConnection bus = connection;
        if (member == QLatin1String("Get")) {
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(uint{1}))));
        } else if (member == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(0));
            m_session = PortalPath + QStringLiteral("/session/") + senderElement(message.service()) +
                        QLatin1Char('/') + options.value(QStringLiteral("session_handle_token")).toString();
            respond(bus, message, options, {{QStringLiteral("session_handle"), m_session}});
        } else if (member == QLatin1String("BindShortcuts")) {
            const QDBusArgument shortcuts = message.arguments().at(1).value<QDBusArgument>();
            QStringList bound;
            QList<Shortcut> answered;
            shortcuts.beginArray();
            while (!shortcuts.atEnd()) {
                QString id;
                QVariantMap properties;
                shortcuts.beginStructure();
                shortcuts >> id >> properties;
                shortcuts.endStructure();
                const QString trigger = properties.value(QStringLiteral("preferred_trigger")).toString();
                bound << id + QLatin1Char('=') + trigger + QLatin1Char('/') +
                             properties.value(QStringLiteral("description")).toString();
                answered.append(
                    {id,
                     {{QStringLiteral("description"), properties.value(QStringLiteral("description"))},
                      {QStringLiteral("trigger_description"), trigger}}});
            }
            shortcuts.endArray();
            const QString session = message.arguments().at(0).value<QDBusObjectPath>().path();
            print(QStringLiteral("bind %1 %2").arg(session, bound.join(QStringLiteral(", "))));
            if (m_assignLater) {
                answered.clear();
            }
            respond(bus, message, qdbus_cast<QVariantMap>(message.arguments().at(3)),
                    {{QStringLiteral("shortcuts"), QVariant::fromValue(answered)}});
        } else if (member == QLatin1String("Activate") || member == QLatin1String("ActivateAsStranger")) {
            QDBusMessage activated =
                QDBusMessage::createSignal(PortalPath, ShortcutsInterface, QStringLiteral("Activated"));
            activated << QVariant::fromValue(QDBusObjectPath(m_session)) << message.arguments().at(0)
                      << qulonglong{0} << QVariantMap();
            QDBusConnection sender =
                member == QLatin1String("Activate")
                    ? bus
                    : QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
            sender.send(activated);
            bus.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

private:
    static void print(const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
    // Answers the call with its request object, then sends the request's Response.
    static void respond(QDBusConnection& bus, const QDBusMessage& call, const QVariantMap& options,
                        const QVariantMap& results) {
        const QString request = PortalPath + QStringLiteral("/request/") + senderElement(call.service()) +
                                QLatin1Char('/') + options.value(QStringLiteral("handle_token")).toString();
        bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << uint{0} << results;
        bus.send(response);
    }

    QString m_session;
    bool m_assignLater = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandIn standIn(QCoreApplication::arguments().contains(QStringLiteral("--assign-later")));
    if (!bus.registerVirtualObject(PortalPath, &standIn) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        return 1;
    }
    return QCoreApplication::exec();
}
