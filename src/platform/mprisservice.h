#pragma once
// The program on the session bus as an MPRIS media player, so media keys, desktop media
// widgets and tools like playerctl steer it. Owns org.mpris.MediaPlayer2.brindlecue, or a
// name with an instance suffix when another Brindlecue has it; gives both up on destruction.

#include <QObject>
#include <QString>

namespace Brindlecue {

class MprisPlayer;
class PlaybackStatusSource;
class TransportCommands;

class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* BaseName = "org.mpris.MediaPlayer2.brindlecue";

    MprisService(TransportCommands& commands, PlaybackStatusSource& status, QObject* parent = nullptr);
    ~MprisService() override;

    // The bus name owned, empty when there is no session bus.
    QString serviceName() const { return m_serviceName; }
    // Sends statusMessage when the name had to be suffixed; call once the receiver listens.
    void announce();

signals:
    void raiseRequested();
    void quitRequested();
    // News for the status line (another Brindlecue owns the name).
    void statusMessage(const QString& text);

private:
    MprisPlayer* m_player;
    QString m_serviceName;
    bool m_objectRegistered = false;
};

} // namespace Brindlecue
