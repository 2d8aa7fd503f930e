#pragma once
// The object behind the MPRIS root and Player interfaces (the adaptors generated from the
// interface XML call its properties and slots). Commands run after the D-Bus call has been
// answered, exactly as the buttons run them, so a message box never keeps a caller waiting.
// PropertiesChanged is sent for every change the status source reports, Seeked for every seek.

#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace Brindlecue {

class PlaybackStatusSource;
class TransportCommands;

class MprisPlayer : public QObject {
    Q_OBJECT
    // org.mpris.MediaPlayer2
    Q_PROPERTY(bool CanQuit READ alwaysTrue)
    Q_PROPERTY(bool CanRaise READ alwaysTrue)
    Q_PROPERTY(bool HasTrackList READ alwaysFalse)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ noNames)
    Q_PROPERTY(QStringList SupportedMimeTypes READ noNames)
    // org.mpris.MediaPlayer2.Player
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ alwaysTrue)
    Q_PROPERTY(bool CanGoPrevious READ alwaysTrue)
    Q_PROPERTY(bool CanPlay READ alwaysTrue)
    Q_PROPERTY(bool CanPause READ alwaysTrue)
    Q_PROPERTY(bool CanSeek READ alwaysTrue)
    Q_PROPERTY(bool CanControl READ alwaysTrue)

public:
    static constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";

    MprisPlayer(TransportCommands& commands, PlaybackStatusSource& status, QObject* parent);

    bool alwaysTrue() const { return true; }
    bool alwaysFalse() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    QStringList noNames() const { return {}; }
    QString playbackStatus() const;
    double rate() const { return 1.0; }
    void setRate(double) {}
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;

public slots:
    void Raise();
    void Quit();
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Offsets and positions in microseconds. Seek: from where the file stands (to 0 at the
    // least, the next intro past its end). SetPosition: only for the track heard now (its id
    // as Metadata gives it) and a place inside it; else nothing.
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString&) {}

signals:
    void raiseRequested();
    void quitRequested();
    void Seeked(qlonglong position);

private:
    template <class F> void later(F&& command);
    // The id Metadata gives the file at `path`.
    static QDBusObjectPath trackIdOf(const QString& path);
    void sendChanges();

    TransportCommands& m_commands;
    PlaybackStatusSource& m_status;
    QVariantMap m_sent;
};

} // namespace Brindlecue
