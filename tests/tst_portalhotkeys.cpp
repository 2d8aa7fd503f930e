// The desktop portal's global shortcuts, as a program without an X server (a Wayland
// desktop's) gets its hot keys: against a stand-in portal on a private session bus, the whole
// program with its desktop integration chooses the portal itself and steers its audition by
// it: the session handle, the one bind request with the preferred triggers, and Activated
// signals running the right command (only from the portal, only for our session). Without a
// portal the status line is told once that there are no global hot keys.

#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/messenger.h"
#include "platform/portalhotkeys.h"
#include "support/auditionlog.h"
#include "support/programfixture.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

const QString Portal = QStringLiteral("org.freedesktop.portal.Desktop");

// Asks the stand-in portal to send Activated for `shortcut`: as the portal ("Activate") or
// from a connection that is not the portal ("ActivateAsStranger").
bool activate(const char* how, const QString& shortcut) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(Portal, QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.brindlecue.StandIn"), QLatin1String(how));
    call << shortcut;
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

// The portal stand-in on the test's session bus, for as long as this lives.
struct RunningPortal {
    explicit RunningPortal(const QStringList& arguments = {}) {
        process.start(QStringLiteral(PORTAL_STANDIN), arguments);
    }
    ~RunningPortal() {
        process.kill();
        process.waitForFinished(5000);
    }
    // Started, and its name taken on the bus.
    bool up() {
        return process.waitForStarted() &&
               QTest::qWaitFor(
                   [] {
                       return QDBusConnection::sessionBus().interface()->isServiceRegistered(Portal).value();
                   },
                   10000);
    }
    QProcess process;
};

} // namespace

class TestPortalHotKeys : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_tones;

    // The program with its desktop integration, playing in order, stopped after start-up;
    // `said` gets every text of its status line from the start on.
    bool startProgram(ProgramFixture& f, QStringList& said) {
        f.storeSession(m_tones, {},
                       {{SettingsKeys::Option1, QStringLiteral("0")},
                        {SettingsKeys::Option2, QStringLiteral("1")},
                        {SettingsKeys::Text1, QStringLiteral("10")}});
        if (!f.build(
                QStringLiteral("/nonexistent-app-folder"), [] { return 0.5; }, true)) {
            return false;
        }
        QObject::connect(&f.core().messenger(), &Messenger::statusChanged, &f.window(),
                         [&said](const QString& text) { said << text; });
        QSignalSpy ready(&f.core(), &AppCore::ready);
        f.program->start();
        return ready.count() > 0 || ready.wait(20000);
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QSKIP("needs a session bus: run through tests/with-session-bus");
        }
        m_tones = makeTones(m_dir.path(), {"a", "b", "c"}, 3.0);
        QVERIFY(!m_tones.isEmpty());
    }

    void withoutAPortalTheStatusLineIsToldOnce() {
        QVERIFY(!PortalHotKeys::isAvailable());
        ProgramFixture f;
        QStringList said;
        QVERIFY(startProgram(f, said));
        const QString none =
            QStringLiteral("Global hot keys are not available on this desktop; the media keys (MPRIS) "
                           "still steer Brindlecue.");
        // The hot keys are taken by the start step, 10 ms after start-up, all at once.
        QVERIFY2(waitFor([&] { return said.contains(none); }, 10000),
                 qPrintable(said.join(QLatin1Char('|'))));
        QTest::qWait(300);
        QCOMPARE(said.count(none), 1);
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    void bindsTheFiveAndRunsActivatedShortcuts() {
        RunningPortal portal;
        QVERIFY(portal.up());
        QVERIFY(PortalHotKeys::isAvailable());

        ProgramFixture f;
        QStringList said;
        QVERIFY(startProgram(f, said));
        AuditionLog log(f);
        auto* keys = f.core().findChild<PortalHotKeys*>();
        QVERIFY(keys != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return portal.process.canReadLine(); }, 10000));
        const QString bind = QString::fromUtf8(portal.process.readLine()).trimmed();
        QVERIFY(keys->sessionHandle().startsWith(QLatin1String("/org/freedesktop/portal/desktop/session/")));
        QCOMPARE(bind, QStringLiteral(
                           "bind %1 A00F1=CTRL+SHIFT+b/Next MP3, A00F2=CTRL+SHIFT+v/Start or Stop Playing, "
                           "A00F3=CTRL+SHIFT+c/Pause or Resume, A00F4=CTRL+SHIFT+x/Start or Stop Playing, "
                           "A00F5=CTRL+SHIFT+z/Previous MP3, Keep=CTRL+SHIFT+k/Keep the file heard, "
                           "PlayOn=CTRL+SHIFT+p/Play on past the intro, or back to intros, "
                           "Undo=CTRL+SHIFT+u/Undo the last move")
                           .arg(keys->sessionHandle()));

        QVERIFY(activate("Activate", QStringLiteral("A00F4"))); // Start
        QVERIFY(log.waitForIntros(1));
        QVERIFY(activate("Activate", QStringLiteral("A00F5"))); // Previous
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("a c"));
        QVERIFY(activate("Activate", QStringLiteral("A00F3"))); // Pause
        QTRY_COMPARE_WITH_TIMEOUT(f.audition().state(), Audition::State::Paused, 10000);

        // Only the portal may press keys: the same signal from another connection does nothing,
        // and neither does a shortcut that was never bound.
        QVERIFY(activate("ActivateAsStranger", QStringLiteral("A00F1")));
        QVERIFY(activate("Activate", QStringLiteral("A00F9")));
        QVERIFY(activate("Activate", QStringLiteral("A00F1"))); // Next
        QVERIFY(log.waitForIntros(3));
        QTest::qWait(300);
        QCOMPARE(log.sequence(), QStringLiteral("a c a"));
        QCOMPARE(f.audition().state(), Audition::State::Playing);
        QCOMPARE(f.prompts.texts(), QStringList());
        // Bound as asked: nothing to tell.
        QVERIFY(!said.join(QLatin1Char('|')).contains(QLatin1String("not available")));
        QVERIFY(!said.join(QLatin1Char('|')).contains(QLatin1String("shortcut settings")));
    }

    // A desktop that takes the shortcuts but binds no keys until the user chooses them in its
    // settings (KDE Plasma 5.27): the status line says where to choose them, and names the
    // media keys meanwhile.
    void aDesktopThatBindsNoKeysYetSaysWhereToChooseThem() {
        RunningPortal portal({QStringLiteral("--assign-later")});
        QVERIFY(portal.up());

        ProgramFixture f;
        QStringList said;
        QVERIFY(startProgram(f, said));
        QVERIFY2(
            waitFor([&] { return said.join(QLatin1Char('|')).contains(QLatin1String("shortcut settings")); },
                    10000),
            qPrintable(said.join(QLatin1Char('|'))));
        QVERIFY(said.join(QLatin1Char('|')).contains(QLatin1String("media keys (MPRIS)")));
        QCOMPARE(f.prompts.texts(), QStringList());
    }
};

QTEST_MAIN(TestPortalHotKeys)
#include "tst_portalhotkeys.moc"
