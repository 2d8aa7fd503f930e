// The program on a private session bus as an MPRIS player, steered and read by the real
// playerctl: each command does what the window's command of the same meaning does, and the
// status, the current file and the volume read as the program has them, with
// PropertiesChanged sent on each change; seeks move the file heard, and Seeked says where.

#include <cmath>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include "platform/mprisservice.h"
#include "support/auditionlog.h"
#include "support/externaltool.h"
#include "support/filecontent.h"
#include "support/programfixture.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

QString playerctl(const QStringList& arguments) {
    const auto result =
        runTool(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=brindlecue")} + arguments);
    return result.finished && result.exitCode == 0 ? result.output : QStringLiteral("<failed>");
}

QString urlOf(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

// Records the PropertiesChanged signals of the player, heard on a connection of its own.
class PropertiesListener : public QObject {
    Q_OBJECT
public:
    PropertiesListener()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener"))) {
        m_bus.connect(QLatin1String(MprisService::BaseName), QStringLiteral("/org/mpris/MediaPlayer2"),
                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                      this, SLOT(changed(QString, QVariantMap, QStringList)));
    }
    ~PropertiesListener() override { QDBusConnection::disconnectFromBus(QStringLiteral("listener")); }
    QList<QVariantMap> changes;

private slots:
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        if (interface == QLatin1String("org.mpris.MediaPlayer2.Player")) {
            changes.append(properties);
        }
    }

private:
    QDBusConnection m_bus;
};

// Records the Seeked signals of the player, and calls it, on a connection of its own.
class SeekedListener : public QObject {
    Q_OBJECT
public:
    SeekedListener()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("seeker"))) {
        m_bus.connect(QLatin1String(MprisService::BaseName), QStringLiteral("/org/mpris/MediaPlayer2"),
                      QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"), this,
                      SLOT(seeked(qlonglong)));
    }
    ~SeekedListener() override { QDBusConnection::disconnectFromBus(QStringLiteral("seeker")); }
    QList<qlonglong> positions;

    // SetPosition as a media widget calls it, with the track id it read.
    void setPosition(const QString& trackId, qlonglong microseconds) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(MprisService::BaseName), QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("SetPosition"));
        call << QVariant::fromValue(QDBusObjectPath(trackId)) << microseconds;
        answer(call);
    }
    QVariant property(const QString& name) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(MprisService::BaseName), QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << name;
        const QDBusMessage reply = answer(call);
        return reply.arguments().isEmpty() ? QVariant()
                                           : reply.arguments().first().value<QDBusVariant>().variant();
    }

private slots:
    void seeked(qlonglong position) { positions.append(position); }

private:
    // The player lives in this very thread: its answer comes while events run.
    QDBusMessage answer(const QDBusMessage& call) {
        QDBusPendingCall pending = m_bus.asyncCall(call);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000)) {
            return {};
        }
        return pending.reply();
    }

    QDBusConnection m_bus;
};

class TestMpris : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_tones; // a, b, c: 4 seconds each

    // The program with its desktop ties, playing the tones in order, stopped after start-up.
    bool startProgram(ProgramFixture& f, const QStringList& files,
                      const QString& volume = QStringLiteral("50"),
                      const QString& introSeconds = QStringLiteral("10")) {
        f.storeSession(files, {},
                       {{SettingsKeys::Option1, QStringLiteral("0")},
                        {SettingsKeys::Option2, QStringLiteral("1")},
                        {SettingsKeys::Text1, introSeconds},
                        {SettingsKeys::VolumeLevel, volume}});
        return f.start(
            QStringLiteral("/nonexistent-app-folder"), [] { return 0.5; }, true);
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QSKIP("needs a session bus: run through tests/with-desktop");
        }
        m_tones = makeTones(m_dir.path(), {"a", "b", "c"}, 4.0);
        QVERIFY(!m_tones.isEmpty());
    }

    // From each state the user can leave the program in, each playerctl command: the status
    // read first, then what the command did.
    void commandsActAsTheWindowsCommands_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("message");
        QTest::newRow("next while playing") << "Playing"
                                            << "next"
                                            << "Playing"
                                            << "a b"
                                            << "";
        QTest::newRow("next while stopped starts") << "Stopped"
                                                   << "next"
                                                   << "Playing"
                                                   << "b"
                                                   << "";
        QTest::newRow("previous while playing") << "Playing"
                                                << "previous"
                                                << "Playing"
                                                << "a c"
                                                << "";
        QTest::newRow("play-pause while playing") << "Playing"
                                                  << "play-pause"
                                                  << "Paused"
                                                  << "a"
                                                  << "";
        QTest::newRow("play-pause while paused") << "Paused"
                                                 << "play-pause"
                                                 << "Playing"
                                                 << "a"
                                                 << "";
        QTest::newRow("play-pause while stopped") << "Stopped"
                                                  << "play-pause"
                                                  << "Stopped"
                                                  << ""
                                                  << "Please start playing first.";
        QTest::newRow("pause while playing") << "Playing"
                                             << "pause"
                                             << "Paused"
                                             << "a"
                                             << "";
        QTest::newRow("pause while paused") << "Paused"
                                            << "pause"
                                            << "Paused"
                                            << "a"
                                            << "";
        QTest::newRow("play while stopped") << "Stopped"
                                            << "play"
                                            << "Playing"
                                            << "a"
                                            << "";
        QTest::newRow("play while paused") << "Paused"
                                           << "play"
                                           << "Playing"
                                           << "a"
                                           << "";
        QTest::newRow("play while playing") << "Playing"
                                            << "play"
                                            << "Playing"
                                            << "a"
                                            << "";
        QTest::newRow("stop while playing") << "Playing"
                                            << "stop"
                                            << "Stopped"
                                            << "a"
                                            << "";
        QTest::newRow("stop while paused") << "Paused"
                                           << "stop"
                                           << "Stopped"
                                           << "a"
                                           << "";
        QTest::newRow("stop while stopped") << "Stopped"
                                            << "stop"
                                            << "Stopped"
                                            << ""
                                            << "";
    }
    void commandsActAsTheWindowsCommands() {
        QFETCH(QString, state);
        QFETCH(QString, command);
        QFETCH(QString, after);
        QFETCH(QString, heard);
        QFETCH(QString, message);
        ProgramFixture f;
        QVERIFY(startProgram(f, m_tones));
        AuditionLog log(f);
        if (state != QLatin1String("Stopped")) {
            ProgramFixture::click(f.window().PushButton1);
            QVERIFY(log.waitForIntros(1));
        }
        if (state == QLatin1String("Paused")) {
            ProgramFixture::click(f.window().PushButton4);
        }
        QCOMPARE(playerctl({QStringLiteral("status")}), state);

        QCOMPARE(playerctl({command}), QString());
        // A message of a media key is no box: a notification, or the status line without one.
        const auto messageShown = [&] {
            return message.isEmpty() || f.core().messenger().statusText().contains(message);
        };
        QVERIFY(waitFor(
            [&] {
                return log.sequence() == heard && playerctl({QStringLiteral("status")}) == after &&
                       messageShown();
            },
            10000));
        QTest::qWait(300); // nothing more follows
        QCOMPARE(log.sequence(), heard);
        QVERIFY(f.prompts.boxes.isEmpty());
        QVERIFY(messageShown());
        QCOMPARE(playerctl({QStringLiteral("status")}), after);
    }

    // The metadata name the file heard, or before any the play list's current entry.
    void metadataNamesTheCurrentFile() {
        const QString odd = m_dir.filePath(QStringLiteral("\u00c4 b#1.mp3"));
        QVERIFY(QFileInfo::exists(odd) || QFile::copy(m_tones[1], odd));
        {
            ProgramFixture empty;
            QVERIFY(startProgram(empty, {}));
            QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")}),
                     QStringLiteral("'/org/mpris/MediaPlayer2/TrackList/NoTrack'")); // playerctl quotes paths
        }
        ProgramFixture f;
        QVERIFY(startProgram(f, {m_tones[0], odd}));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}), urlOf(m_tones[0]));
        const QString first = playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")});
        QVERIFY2(first.startsWith(QLatin1String("'/org/brindlecue/track/")), qPrintable(first));

        PropertiesListener listener;
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton7);
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}),
                 urlOf(m_dir.path()) + QStringLiteral("/%C3%84%20b%231.mp3"));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}),
                 QStringLiteral("\u00c4 b#1"));
        const qint64 length =
            playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}).toLongLong();
        QVERIFY2(std::abs(length - 4000000) < 150000, qPrintable(QString::number(length))); // microseconds
        QVERIFY(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")}) != first);
        QTRY_VERIFY_WITH_TIMEOUT(!listener.changes.isEmpty(), 10000);
        bool toldMetadata = false;
        for (const QVariantMap& change : listener.changes) {
            toldMetadata = toldMetadata || change.contains(QStringLiteral("Metadata"));
        }
        QVERIFY(toldMetadata);
    }

    // What a file says about itself reaches the desktop's media widgets: artist, title, album
    // and its picture as a local file; a file without tags is named by its file name.
    void metadataCarriesTheTags() {
        QImage cover(8, 8, QImage::Format_RGB32);
        cover.fill(Qt::darkCyan);
        const QString png = m_dir.filePath(QStringLiteral("cover.png"));
        QVERIFY(cover.save(png, "PNG"));
        const QString tagged = m_dir.filePath(QStringLiteral("tagged.mp3"));
        QVERIFY(QFileInfo::exists(tagged) ||
                makeTone(tagged, 4.0, 880, Encoding::ConstantBitRate,
                         {QStringLiteral("--ta"), QStringLiteral("The \u00c4rtists"), QStringLiteral("--tt"),
                          QStringLiteral("S\u00fc\u00dfe Tune"), QStringLiteral("--tl"),
                          QStringLiteral("First Album"), QStringLiteral("--ti"), png}));
        ProgramFixture f;
        QVERIFY(startProgram(f, {tagged, m_tones[0]}));
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(1));
        const auto metadata = [](const char* key) {
            return playerctl({QStringLiteral("metadata"), QLatin1String(key)});
        };
        QVERIFY2(
            waitFor([&] { return metadata("xesam:artist") == QStringLiteral("The \u00c4rtists"); }, 10000),
            qPrintable(playerctl({QStringLiteral("metadata")})));
        QCOMPARE(metadata("xesam:title"), QStringLiteral("S\u00fc\u00dfe Tune"));
        QCOMPARE(metadata("xesam:album"), QStringLiteral("First Album"));
        const QUrl art(metadata("mpris:artUrl"));
        QVERIFY2(art.isLocalFile(), qPrintable(art.toString()));
        QCOMPARE(readFile(art.toLocalFile()), readFile(png));

        ProgramFixture::click(f.window().PushButton7);
        QVERIFY(log.waitForIntros(2));
        QVERIFY(waitFor([&] { return metadata("xesam:title") == QLatin1String("a"); }, 10000));
        const QString all = playerctl({QStringLiteral("metadata")});
        QVERIFY2(!all.contains(QLatin1String("xesam:artist")) && !all.contains(QLatin1String("mpris:artUrl")),
                 qPrintable(all));
    }

    // Seeking: SetPosition (playerctl position N) moves the track heard there, and it plays on
    // past its intro to its end; Seeked says where it went. A SetPosition naming another track
    // (a stale id: the track changed since it was read) or a place past the end does nothing.
    // Seek (playerctl position N- / N+) moves by an offset: to 0 at the least, and past the
    // end it goes to the next intro.
    void seeking() {
        ProgramFixture f;
        QVERIFY(startProgram(f, m_tones, QStringLiteral("50"), QStringLiteral("2")));
        SeekedListener seeker;
        QCOMPARE(seeker.property(QStringLiteral("CanSeek")), QVariant(true));
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(1));
        const QString track = playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")});
        QVERIFY2(track.startsWith(QLatin1String("'/org/brindlecue/track/")), qPrintable(track));
        const QString id = track.mid(1, track.size() - 2);

        seeker.setPosition(QStringLiteral("/org/brindlecue/track/t0"), 3000000);
        seeker.setPosition(id, 9000000);
        seeker.setPosition(id, -1);
        QTest::qWait(300);
        QVERIFY2(f.player().Position() < 1.0, qPrintable(QString::number(f.player().Position())));
        QVERIFY(seeker.positions.isEmpty());
        QVERIFY(!f.audition().playingOn());

        QCOMPARE(playerctl({QStringLiteral("position"), QStringLiteral("3")}), QString());
        QVERIFY(waitFor([&] { return f.player().Position() >= 3.0; }, 5000));
        QVERIFY2(f.player().Position() < 3.5, qPrintable(QString::number(f.player().Position())));
        QVERIFY(f.audition().playingOn());
        QTRY_COMPARE_WITH_TIMEOUT(seeker.positions, QList<qlonglong>{3000000}, 5000);
        // It plays on to its end (past the intro's 2 s), then the next intro.
        QVERIFY(log.waitForIntros(2, 5000));
        QCOMPARE(log.sequence(), QStringLiteral("a b"));

        QVERIFY(waitFor([&] { return f.player().Position() >= 0.5; }, 5000));
        QCOMPARE(playerctl({QStringLiteral("position"), QStringLiteral("5-")}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(seeker.positions.size(), 2, 5000);
        QCOMPARE(seeker.positions.last(), 0);
        QVERIFY(f.player().Position() < 0.5);
        QCOMPARE(playerctl({QStringLiteral("position"), QStringLiteral("10+")}), QString());
        QVERIFY(log.waitForIntros(3, 5000));
        QCOMPARE(log.sequence(), QStringLiteral("a b c"));
        QVERIFY(f.prompts.boxes.isEmpty());
    }

    void volumeFollowsTheSliderBothWays() {
        ProgramFixture f;
        QVERIFY(startProgram(f, m_tones));
        PropertiesListener listener;
        QCOMPARE(playerctl({QStringLiteral("volume")}), QStringLiteral("0.500000"));
        QCOMPARE(playerctl({QStringLiteral("volume"), QStringLiteral("0.8")}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(f.window().Slider1->value(), 80, 10000);
        QCOMPARE(f.settings.read(QLatin1String(SettingsKeys::VolumeLevel), QString()), QStringLiteral("80"));
        QTRY_VERIFY_WITH_TIMEOUT(!listener.changes.isEmpty(), 10000);
        QCOMPARE(listener.changes.last().value(QStringLiteral("Volume")).toDouble(), 0.8);
        QCOMPARE(listener.changes.last().size(), 1);
        f.window().Slider1->setSliderPosition(73); // as a drag of the handle does
        QTRY_COMPARE_WITH_TIMEOUT(listener.changes.last().value(QStringLiteral("Volume")).toDouble(), 0.73,
                                  10000);
        QCOMPARE(playerctl({QStringLiteral("volume")}), QStringLiteral("0.730000"));
    }

    // One Brindlecue per session: a later start hands its command line to the running one,
    // which adds the file and plays, and ends at once; the desktop still sees one player.
    void aSecondStartHandsOverAndOnePlayerStays() {
        ProgramFixture f;
        QVERIFY(startProgram(f, {m_tones[0]}));
        AuditionLog log(f);
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(BRINDLECUE_EXECUTABLE), {QStringLiteral("--start"), m_tones[2]});
        QVERIFY(second.waitForStarted());
        // The first answers the hand-over from its event loop, which runs while this waits.
        QVERIFY(waitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(waitFor([&] { return f.files().entries() == QStringList({m_tones[0], m_tones[2]}); }, 10000));
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("a"));
        QCOMPARE(runTool(QStringLiteral("playerctl"), {QStringLiteral("-l")}).output,
                 QStringLiteral("brindlecue"));
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
    }

    // A player name held by another program (a stale one) leaves this one the suffixed name
    // MPRIS gives a second instance, under which it is steered.
    void aNameHeldElsewhereGivesASuffixedOne() {
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
        const auto leave = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("other")); });
        QVERIFY(other.registerService(QLatin1String(MprisService::BaseName)));
        ProgramFixture f;
        QVERIFY(startProgram(f, m_tones));
        const QString suffixed =
            QStringLiteral("brindlecue.instance%1").arg(QCoreApplication::applicationPid());
        QVERIFY(runTool(QStringLiteral("playerctl"), {QStringLiteral("-l")}).output.contains(suffixed));
        QCOMPARE(runTool(QStringLiteral("playerctl"),
                         {QStringLiteral("--player=") + suffixed, QStringLiteral("play")})
                     .exitCode,
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.audition().state(), Audition::State::Playing, 10000);
    }
};

QTEST_MAIN(TestMpris)
#include "tst_mpris.moc"
