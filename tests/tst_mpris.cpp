// The MPRIS player on a private session bus, steered and read by the real playerctl: the
// commands reach the window's transport buttons, and the status, the current file and the
// volume read as the window shows them, with PropertiesChanged sent on each change.

#include "app/form1.h"
#include "platform/mprisservice.h"
#include "app/desktopintegration.h"
#include "core/lists/entrylistmodel.h"
#include "support/externaltool.h"
#include "support/formwindow.h"
#include "support/tones.h"
#include "core/audition/clsmusic.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVariantMap>

using namespace Brindlecue;
using Testing::runTool;

namespace {

QString playerctl(const QStringList& arguments) {
    const auto result =
        runTool(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=brindlecue")} + arguments);
    return result.finished && result.exitCode == 0 ? result.output : QStringLiteral("<failed>");
}

// Puts the window in one of its playback states as the transport commands leave it.
void enterState(Form1& form, const QString& state) {
    form.IsPlaying = state != QLatin1String("Stopped");
    form.PushButton1->setText(form.IsPlaying ? QStringLiteral("Stop Playing (Ctrl+Shift+X)")
                                             : QStringLiteral("Start Playing (Ctrl+Shift+X)"));
    form.PushButton4->setText(state == QLatin1String("Paused") ? QStringLiteral("Resume (Ctrl+Shift+C)")
                                                               : QStringLiteral("Pause (Ctrl+Shift+C)"));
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

class TestMpris : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QSKIP("needs a session bus: run through tests/with-desktop");
        }
    }

    // playerctl steers a real audition of generated files played through a silent output.
    void playerctlSteersARealAudition() {
        Testing::useSilentRealTimeOutput();
        QTemporaryDir music;
        const QStringList tones = Testing::makeTones(
            music.path(), {QStringLiteral("first tone"), QStringLiteral("second tone")}, 3.0);
        QCOMPARE(tones.size(), 2);
        Testing::FormWindow w;
        w.form->Option2->setChecked(true); // in order
        w.fill(tones);
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));

        QCOMPARE(playerctl({QStringLiteral("play")}), QString());
        QTRY_VERIFY_WITH_TIMEOUT(w.form->Player->State() == PlayerState::Playing, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"), 10000);
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}),
                 QUrl::fromLocalFile(tones[0]).toString(QUrl::FullyEncoded));

        QCOMPARE(playerctl({QStringLiteral("next")}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(w.form->Player->fileName(), tones[1], 10000);
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}),
                                  QUrl::fromLocalFile(tones[1]).toString(QUrl::FullyEncoded), 10000);

        QCOMPARE(playerctl({QStringLiteral("play-pause")}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(w.form->Player->State(), PlayerState::Paused, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"), 10000);

        QCOMPARE(playerctl({QStringLiteral("stop")}), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!w.form->IsPlaying, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"), 10000);
        for (const auto& box : w.prompts.boxes) {
            QVERIFY2(box.title != QLatin1String("Application Error"), qPrintable(box.text));
        }
    }

    void ownsTheNameAndASecondInstanceTakesASuffixedOne() {
        Testing::FormWindow w;
        QCOMPARE(w.form->desktop().mpris().serviceName(), QLatin1String(MprisService::BaseName));
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(BRINDLECUE_EXECUTABLE), {});
        QVERIFY(second.waitForStarted());
        const QString suffixed = QStringLiteral("brindlecue.instance%1").arg(second.processId());
        QVERIFY(QTest::qWaitFor(
            [&] {
                return runTool(QStringLiteral("playerctl"), {QStringLiteral("-l")}).output.contains(suffixed);
            },
            20000));
        QCOMPARE(runTool(QStringLiteral("playerctl"), {QStringLiteral("-l")})
                     .output.split(QLatin1Char('\n'))
                     .size(),
                 2);
        second.terminate();
        QVERIFY(second.waitForFinished(20000));
    }

    void statusReadsAsTheWindowShowsIt_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("stopped") << "Stopped";
        QTest::newRow("playing") << "Playing";
        QTest::newRow("paused") << "Paused";
    }
    void statusReadsAsTheWindowShowsIt() {
        QFETCH(QString, state);
        Testing::FormWindow w;
        enterState(*w.form, state);
        QCOMPARE(playerctl({QStringLiteral("status")}), state);
    }

    void commandsReachTheirButtons_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("button");
        QTest::newRow("next") << "Playing"
                              << "next"
                              << "PushButton7";
        QTest::newRow("next while stopped") << "Stopped"
                                            << "next"
                                            << "PushButton7";
        QTest::newRow("previous") << "Playing"
                                  << "previous"
                                  << "PushButton6";
        QTest::newRow("play-pause while playing") << "Playing"
                                                  << "play-pause"
                                                  << "PushButton4";
        QTest::newRow("play-pause while stopped") << "Stopped"
                                                  << "play-pause"
                                                  << "PushButton4";
        QTest::newRow("pause while playing") << "Playing"
                                             << "pause"
                                             << "PushButton4";
        QTest::newRow("pause while paused") << "Paused"
                                            << "pause"
                                            << "";
        QTest::newRow("play while stopped") << "Stopped"
                                            << "play"
                                            << "PushButton1";
        QTest::newRow("play while paused") << "Paused"
                                           << "play"
                                           << "PushButton4";
        QTest::newRow("play while playing") << "Playing"
                                            << "play"
                                            << "";
        QTest::newRow("stop while playing") << "Playing"
                                            << "stop"
                                            << "PushButton1";
        QTest::newRow("stop while paused") << "Paused"
                                           << "stop"
                                           << "PushButton1";
        QTest::newRow("stop while stopped") << "Stopped"
                                            << "stop"
                                            << "";
    }
    void commandsReachTheirButtons() {
        QFETCH(QString, state);
        QFETCH(QString, command);
        QFETCH(QString, button);
        Testing::FormWindow w;
        enterState(*w.form, state);
        QHash<QString, std::shared_ptr<QSignalSpy>> spies;
        for (const char* name : {"PushButton1", "PushButton4", "PushButton6", "PushButton7"}) {
            spies.insert(QLatin1String(name),
                         std::make_shared<QSignalSpy>(w.form->findChild<QPushButton*>(QLatin1String(name)),
                                                      &QPushButton::clicked));
        }
        QCOMPARE(playerctl({command}), QString());
        if (!button.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(spies[button]->count(), 1, 10000);
        }
        QTest::qWait(200);
        for (auto it = spies.cbegin(); it != spies.cend(); ++it) {
            QCOMPARE(it.value()->count(), it.key() == button ? 1 : 0);
        }
    }

    void metadataNamesTheCurrentFile() {
        Testing::FormWindow w;
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")}),
                 QStringLiteral("'/org/mpris/MediaPlayer2/TrackList/NoTrack'")); // playerctl quotes paths
        PropertiesListener listener;
        w.form->ListView2->addAll({QStringLiteral("/music/first.mp3"), QStringLiteral("/music/Ä b#1.mp3")});
        w.form->ListView2->select(2);
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}),
                 QStringLiteral("file:///music/%C3%84%20b%231.mp3"));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}),
                 QStringLiteral("Ä b#1"));
        const QString track = playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")});
        QVERIFY(track.startsWith(QLatin1String("'/org/brindlecue/track/")));
        QTRY_VERIFY_WITH_TIMEOUT(!listener.changes.isEmpty(), 10000);
        QVERIFY(listener.changes.last().contains(QStringLiteral("Metadata")));
        w.form->ListView2->select(1);
        QVERIFY(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")}) != track);
    }

    void volumeFollowsTheSliderBothWays() {
        Testing::FormWindow w;
        PropertiesListener listener;
        QCOMPARE(playerctl({QStringLiteral("volume")}), QStringLiteral("0.500000"));
        QCOMPARE(playerctl({QStringLiteral("volume"), QStringLiteral("0.8")}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(w.form->Slider1->value(), 80, 10000);
        QCOMPARE(w.stored("Volume Level"), QStringLiteral("80"));
        QTRY_VERIFY_WITH_TIMEOUT(!listener.changes.isEmpty(), 10000);
        QCOMPARE(listener.changes.last().value(QStringLiteral("Volume")).toDouble(), 0.8);
        QCOMPARE(listener.changes.last().size(), 1);
        w.form->Slider1->setValue(73);
        QTRY_COMPARE_WITH_TIMEOUT(listener.changes.last().value(QStringLiteral("Volume")).toDouble(), 0.73,
                                  10000);
    }
};

QTEST_MAIN(TestMpris)
#include "tst_mpris.moc"
