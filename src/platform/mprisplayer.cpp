/*
 * Serves the MPRIS properties by reading the PlaybackStatusSource each time they are asked for,
 * and turns the D-Bus method calls into TransportCommands calls that `later` defers to the event
 * loop. The constructor snapshots the three properties that are tracked for change into m_sent;
 * sendChanges runs on each `changed` of the status source, recomputes them and sends a
 * PropertiesChanged signal holding only those that differ. Times cross the bus in microseconds and
 * are seconds inside the program; volume crosses as 0..1 against the source's 0..100. Seeks
 * reported by the source go out again as Seeked.
 */
#include "mprisplayer.h"

#include "core/audition/playbackstatussource.h"
#include "core/audition/transportcommands.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace Brindlecue {

MprisPlayer::MprisPlayer(TransportCommands& commands, PlaybackStatusSource& status, QObject* parent)
    : QObject(parent)
    , m_commands(commands)
    , m_status(status) {
    // Without this snapshot the first sendChanges would find every property missing from m_sent
    // and send all three as changed.
    m_sent = {{QStringLiteral("PlaybackStatus"), playbackStatus()},
              {QStringLiteral("Metadata"), metadata()},
              {QStringLiteral("Volume"), volume()}};
    connect(&m_status, &PlaybackStatusSource::changed, this, &MprisPlayer::sendChanges);
    // Seconds to microseconds, rounded to nearest: 1.5 s is sent as 1500000.
    connect(&m_status, &PlaybackStatusSource::seeked, this,
            [this](double seconds) { emit Seeked(static_cast<qlonglong>(std::llround(seconds * 1e6))); });
}

QDBusObjectPath MprisPlayer::trackIdOf(const QString& path) {
    // The same file always has the same track id.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex();
    return QDBusObjectPath(QStringLiteral("/org/brindlecue/track/t") + QLatin1String(digest));
}

QString MprisPlayer::identity() const {
    return QCoreApplication::applicationName();
}

QString MprisPlayer::desktopEntry() const {
    return QGuiApplication::desktopFileName();
}

QString MprisPlayer::playbackStatus() const {
    // Any status that is not Playing or Paused falls through to "Stopped".
    switch (m_status.status()) {
    case PlaybackStatusSource::Status::Playing:
        return QStringLiteral("Playing");
    case PlaybackStatusSource::Status::Paused:
        return QStringLiteral("Paused");
    case PlaybackStatusSource::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayer::metadata() const {
    const QString path = m_status.currentPath();
    // With no current file only MPRIS's reserved NoTrack id is sent, which clients take as no
    // track at all.
    if (path.isEmpty()) {
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral(
                                                      "/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    }
    // What the file says about itself; its name where it says nothing.
    const MediaTags tags = m_status.tags();
    // The title falls back to the name without its last suffix: "/music/Song.live.mp3" gives
    // "Song.live".
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackIdOf(path))},
        {QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)},
        {QStringLiteral("xesam:title"),
         tags.title.isEmpty() ? QFileInfo(path).completeBaseName() : tags.title},
    };
    if (!tags.artist.isEmpty()) {
        // MPRIS types xesam:artist as a list of strings, hence the one-element list.
        map.insert(QStringLiteral("xesam:artist"), QStringList{tags.artist});
    }
    if (!tags.album.isEmpty()) {
        map.insert(QStringLiteral("xesam:album"), tags.album);
    }
    if (!tags.picturePath.isEmpty()) {
        map.insert(QStringLiteral("mpris:artUrl"),
                   QUrl::fromLocalFile(tags.picturePath).toString(QUrl::FullyEncoded));
    }
    const double length = m_status.lengthSeconds();
    // The length is left out while unknown or zero; 183.4 s is sent as 183400000.
    if (length > 0) {
        map.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(std::llround(length * 1e6)));
    }
    return map;
}

double MprisPlayer::volume() const {
    // The source's 0..100 becomes MPRIS's 0..1: 75 reads as 0.75.
    return m_status.volume() / 100.0;
}

void MprisPlayer::setVolume(double volume) {
    // Clamped, then scaled and rounded: 0.756 gives 76, 1.3 gives 100, -0.2 gives 0.
    const int position = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
    later([this, position] { m_commands.setVolume(position); });
}

qlonglong MprisPlayer::position() const {
    return static_cast<qlonglong>(std::llround(m_status.positionSeconds() * 1e6));
}

// A zero-delay single shot with `this` as context runs the command from the event loop after the
// D-Bus handler has returned, and drops it if the player is destroyed first.
template <class F> void MprisPlayer::later(F&& command) {
    QTimer::singleShot(0, this, std::forward<F>(command));
}

void MprisPlayer::Raise() {
    later([this] { emit raiseRequested(); });
}

void MprisPlayer::Quit() {
    later([this] { emit quitRequested(); });
}

void MprisPlayer::Next() {
    later([this] { m_commands.next(); });
}

void MprisPlayer::Previous() {
    later([this] { m_commands.previous(); });
}

// The status is read inside the deferred command, when it runs, so any state change that ran
// before it is seen.
void MprisPlayer::Pause() {
    later([this] {
        // Pausing what is already paused changes nothing.
        if (m_status.status() != PlaybackStatusSource::Status::Paused) {
            m_commands.pauseResume();
        }
    });
}

// Unlike Pause and Play, this one checks no status and always sends the toggle.
void MprisPlayer::PlayPause() {
    later([this] { m_commands.pauseResume(); });
}

void MprisPlayer::Stop() {
    // startStop is not sent when already stopped, so a Stop on a stopped player sends nothing.
    later([this] {
        if (m_status.status() != PlaybackStatusSource::Status::Stopped) {
            m_commands.startStop();
        }
    });
}

void MprisPlayer::Play() {
    // Play picks its command by status: startStop from Stopped, pauseResume from Paused, nothing
    // while Playing, so a repeated Play sends nothing.
    later([this] {
        switch (m_status.status()) {
        case PlaybackStatusSource::Status::Stopped:
            m_commands.startStop();
            break;
        case PlaybackStatusSource::Status::Paused:
            m_commands.pauseResume();
            break;
        case PlaybackStatusSource::Status::Playing:
            break;
        }
    });
}

void MprisPlayer::Seek(qlonglong offset) {
    // The offset may be negative: -5000000 µs becomes -5.0 s.
    later([this, offset] { m_commands.seekBy(static_cast<double>(offset) / 1e6); });
}

void MprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    // A track id that is not the current track's is stale (the track changed since the caller
    // read it): the call is ignored. The command checks again when it runs.
    const QString path = m_status.currentPath();
    // Checked when the call arrives: no current file, another track's id or a negative position
    // ends it here.
    if (path.isEmpty() || trackId != trackIdOf(path) || position < 0) {
        return;
    }
    // The path captured now travels with the command, so the check when it runs can compare it
    // with the file then current.
    later([this, path, position] { m_commands.setPosition(path, static_cast<double>(position) / 1e6); });
}

void MprisPlayer::sendChanges() {
    const QVariantMap now{{QStringLiteral("PlaybackStatus"), playbackStatus()},
                          {QStringLiteral("Metadata"), metadata()},
                          {QStringLiteral("Volume"), volume()}};
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key absent from m_sent reads as an invalid QVariant, which differs from any computed
        // value.
        if (m_sent.value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
        }
    }
    // Stored even when nothing changed, so the next comparison is always against the last computed
    // values.
    m_sent = now;
    if (changed.isEmpty()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(ObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface name, the changed values, and an empty list of invalidated
    // names since every changed value is sent in full.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace Brindlecue
