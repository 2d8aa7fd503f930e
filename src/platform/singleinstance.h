#pragma once
// One Brindlecue per user session. The first start owns a name on the session bus and
// answers there; a later start hands its command line to it and ends, so two instances never
// overwrite each other's lists. Without a session bus every start runs on its own.

#include <QObject>
#include <QStringList>

namespace Brindlecue {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ServiceName = "org.brindlecue.Brindlecue";
    static constexpr const char* ObjectPath = "/org/brindlecue/Brindlecue";

    enum class Claim {
        Owned,   // this is the one instance: it answers other starts
        Running, // another instance owns the name
        NoSessionBus,
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // Hands `paths` (absolute) and `start` to the running instance; false when it did not answer.
    static bool handOver(const QStringList& paths, bool start);

public slots:
    // Called over the bus by a later start.
    void Open(const QStringList& paths, bool start);

signals:
    void openRequested(const QStringList& paths, bool start);

private:
    bool m_owned = false;
};

} // namespace Brindlecue
