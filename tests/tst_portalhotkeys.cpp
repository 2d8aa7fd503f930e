// The desktop portal's global shortcuts, against a stand-in portal on a private session bus:
// the session handle, the one bind request with the five preferred triggers, and Activated
// signals reaching the right transport command (only from the portal, only for our session).
// Without a portal the status line is told once that there are no global hot keys.

#include "core/errorreport.h"
#include "platform/noglobalhotkeys.h"
#include "platform/portalhotkeys.h"
#include "playback/hotkeyloop.h"
#include "support/recordingcommands.h"
#include "support/recordingprompts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Brindlecue;

namespace {

const QString Portal = QStringLiteral("org.freedesktop.portal.Desktop");

} // namespace

class TestPortalHotKeys : public QObject {
    Q_OBJECT

    Testing::RecordingPrompts m_prompts;
    ErrorReport m_report{m_prompts};
    Testing::RecordingCommands m_commands;

    bool activate(const char* how, const QString& shortcut) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(Portal, QStringLiteral("/org/freedesktop/portal/desktop"),
                                           QStringLiteral("org.brindlecue.StandIn"), QLatin1String(how));
        call << shortcut;
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000).type() ==
               QDBusMessage::ReplyMessage;
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QSKIP("needs a session bus: run through tests/with-desktop");
        }
    }

    void withoutAPortalTheStatusLineIsToldOnce() {
        QVERIFY(!PortalHotKeys::isAvailable());
        NoGlobalHotKeys none;
        QSignalSpy status(&none, &GlobalHotKeys::statusMessage);
        HotKeyLoop loop(m_report, none, m_commands);
        loop.Timer1_Timer([] {});
        QCOMPARE(status.count(), 1);
        QCOMPARE(
            status.first().first().toString(),
            QStringLiteral("Global hot keys are not available on this desktop; the media keys still work."));
        QVERIFY(m_prompts.boxes.isEmpty());
    }

    void bindsTheFiveAndRunsActivatedShortcuts() {
        QProcess portal;
        portal.start(QStringLiteral(PORTAL_STANDIN), {});
        QVERIFY(portal.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(Portal).value(); },
            10000));
        QVERIFY(PortalHotKeys::isAvailable());

        PortalHotKeys keys;
        HotKeyLoop loop(m_report, keys, m_commands);
        loop.Timer1_Timer([] {});
        QVERIFY(QTest::qWaitFor([&] { return portal.canReadLine(); }, 10000));
        const QString bind = QString::fromUtf8(portal.readLine()).trimmed();
        QVERIFY(!keys.sessionHandle().isEmpty());
        QVERIFY(keys.sessionHandle().startsWith(QLatin1String("/org/freedesktop/portal/desktop/session/")));
        QCOMPARE(bind, QStringLiteral(
                           "bind %1 A00F1=CTRL+SHIFT+b/Next MP3, A00F2=CTRL+SHIFT+v/Start or Stop Playing, "
                           "A00F3=CTRL+SHIFT+c/Pause or Resume, A00F4=CTRL+SHIFT+x/Start or Stop Playing, "
                           "A00F5=CTRL+SHIFT+z/Previous MP3")
                           .arg(keys.sessionHandle()));

        m_commands.ran.clear();
        QVERIFY(activate("Activate", QStringLiteral("A00F4")));
        QTRY_COMPARE_WITH_TIMEOUT(m_commands.ran, QStringList{QStringLiteral("startStop")}, 10000);
        QVERIFY(activate("Activate", QStringLiteral("A00F5")));
        QVERIFY(activate("Activate", QStringLiteral("A00F3")));
        QTRY_COMPARE_WITH_TIMEOUT(m_commands.ran.size(), 3, 10000);
        QCOMPARE(m_commands.ran.mid(1),
                 (QStringList{QStringLiteral("previous"), QStringLiteral("pauseResume")}));

        // Only the portal may press keys: the same signal from another connection does nothing,
        // and neither does a shortcut that was never bound.
        QVERIFY(activate("ActivateAsStranger", QStringLiteral("A00F1")));
        QVERIFY(activate("Activate", QStringLiteral("A00F9")));
        QVERIFY(activate("Activate", QStringLiteral("A00F1")));
        QTRY_COMPARE_WITH_TIMEOUT(m_commands.ran.size(), 4, 10000);
        QTest::qWait(200);
        QCOMPARE(m_commands.ran.last(), QStringLiteral("next"));
        QCOMPARE(m_commands.ran.size(), 4);
        QVERIFY(m_prompts.boxes.isEmpty());

        portal.kill();
        portal.waitForFinished(5000);
    }
};

QTEST_MAIN(TestPortalHotKeys)
#include "tst_portalhotkeys.moc"
