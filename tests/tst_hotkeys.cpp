// The global hot keys of the whole program on a real X server: xdotool types while an xterm
// holds the keyboard focus, and each combination must steer the audition as its command does,
// from the event loop and one at a time (a press that comes while a box is open runs after it).

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>

#include "support/auditionlog.h"
#include "support/externaltool.h"
#include "support/programfixture.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

// Another X client of its own, which can hold key combinations as another program would.
class OtherClient {
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Grabs Ctrl+Shift+`letter`; false when the X server refused it.
    bool grabCtrlShift(char letter) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, static_cast<xcb_keysym_t>(letter));
        const xcb_keycode_t code = codes != nullptr ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_generic_error_t* error = xcb_request_check(
            m_connection,
            xcb_grab_key_checked(m_connection, 1, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, code,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return code != 0 && error == nullptr;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

// Counts the key presses that reach this program, repeats included.
class PressCounter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_KEY_PRESS) {
            ++presses;
        }
        return false;
    }
    int presses = 0;
};

} // namespace

class TestHotKeys : public QObject {
    Q_OBJECT

    QProcess m_xterm;
    QString m_xtermWindow;
    QTemporaryDir m_music;
    QStringList m_tones;

    // The program with its desktop ties, playing in order, stopped after start-up, its hot
    // keys set up by the start step (the start timer's first tick, 10 ms after start-up).
    bool startProgram(ProgramFixture& f) {
        f.storeSession(m_tones, {},
                       {{SettingsKeys::Option1, QStringLiteral("0")},
                        {SettingsKeys::Option2, QStringLiteral("1")},
                        {SettingsKeys::Text1, QStringLiteral("10")}});
        if (!f.start(
                QStringLiteral("/nonexistent-app-folder"), [] { return 0.5; }, true)) {
            return false;
        }
        QTest::qWait(300);
        return true;
    }
    // Gives the keyboard focus back to the xterm, as another program in front would hold it.
    bool focusXterm() {
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_xtermWindow});
        return xtermHasTheFocus();
    }
    bool xtermHasTheFocus() {
        return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).output == m_xtermWindow;
    }
    static bool type(const QStringList& keys) {
        const auto result = runTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
        return result.finished && result.exitCode == 0;
    }
    static bool noFailureReported(const ProgramFixture& f) {
        for (const auto& box : f.prompts.boxes) {
            if (box.title == QLatin1String("Application Error")) {
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server: run through tests/with-desktop");
        }
        m_tones = makeTones(m_music.path(), {"a", "b", "c"}, 4.0);
        QVERIFY(!m_tones.isEmpty());
        m_xterm.start(QStringLiteral("xterm"), {QStringLiteral("-title"), QStringLiteral("brindlecue-focus"),
                                                QStringLiteral("-e"), QStringLiteral("sleep 600")});
        QVERIFY(m_xterm.waitForStarted());
        const auto search = runTool(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--sync"),
                                     QStringLiteral("--name"), QStringLiteral("brindlecue-focus")});
        QVERIFY(search.finished && !search.output.isEmpty());
        m_xtermWindow = search.output.section(QLatin1Char('\n'), 0, 0);
    }
    void cleanupTestCase() {
        m_xterm.kill();
        m_xterm.waitForFinished(5000);
    }

    // Right after start-up, stopped: each combination, also with CapsLock or NumLock on, runs
    // its command; others do nothing. The other program keeps the focus.
    void keyRunsItsCommand_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("message");
        QTest::newRow("Ctrl+Shift+X: Start/Stop") << QStringList{"ctrl+shift+x"} << "a"
                                                  << "";
        QTest::newRow("Ctrl+Shift+V: Start/Stop") << QStringList{"ctrl+shift+v"} << "a"
                                                  << "";
        QTest::newRow("Ctrl+Shift+C: Pause/Resume") << QStringList{"ctrl+shift+c"} << ""
                                                    << "Please start playing first.";
        QTest::newRow("Ctrl+Shift+B: Next") << QStringList{"ctrl+shift+b"} << "b"
                                            << "";
        QTest::newRow("Ctrl+Shift+Z: Previous") << QStringList{"ctrl+shift+z"} << "c"
                                                << "";
        QTest::newRow("CapsLock on") << QStringList{"Caps_Lock", "ctrl+shift+x", "Caps_Lock"} << "a"
                                     << "";
        QTest::newRow("NumLock on") << QStringList{"Num_Lock", "ctrl+shift+b", "Num_Lock"} << "b"
                                    << "";
        QTest::newRow("Ctrl+B alone") << QStringList{"ctrl+b"} << ""
                                      << "";
        QTest::newRow("Shift+B alone") << QStringList{"shift+b"} << ""
                                       << "";
        QTest::newRow("Ctrl+Alt+Shift+B") << QStringList{"ctrl+alt+shift+b"} << ""
                                          << "";
    }
    void keyRunsItsCommand() {
        QFETCH(QStringList, keys);
        QFETCH(QString, heard);
        QFETCH(QString, message);
        ProgramFixture f;
        QVERIFY(startProgram(f));
        AuditionLog log(f);
        QVERIFY(focusXterm());
        QVERIFY(type(keys));
        // A message of a hot key is no box (it would take the keyboard from the program the user
        // works in): a notification, or the status line without one.
        const auto messageShown = [&] {
            return !message.isEmpty() && f.core().messenger().statusText().contains(message);
        };
        if (!heard.isEmpty() || !message.isEmpty()) {
            QVERIFY(waitFor([&] { return !log.heard.isEmpty() || messageShown(); }, 10000));
        }
        QTest::qWait(500); // nothing else follows
        QCOMPARE(log.sequence(), heard);
        QVERIFY(f.prompts.boxes.isEmpty());
        QVERIFY(message.isEmpty() || messageShown());
        QCOMPARE(f.audition().state(), heard.isEmpty() ? Audition::State::Stopped : Audition::State::Playing);
        QVERIFY(xtermHasTheFocus());
    }

    // The whole audition steered from another program: start, pause, resume, next, stop.
    void auditionIsSteeredWhileAnotherProgramHasTheFocus() {
        ProgramFixture f;
        QVERIFY(startProgram(f));
        AuditionLog log(f);
        QVERIFY(focusXterm());
        QVERIFY(type({QStringLiteral("ctrl+shift+x")}));
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(f.player().State(), PlayerState::Playing);
        QVERIFY(type({QStringLiteral("ctrl+shift+c")}));
        QTRY_COMPARE_WITH_TIMEOUT(f.player().State(), PlayerState::Paused, 10000);
        QVERIFY(type({QStringLiteral("ctrl+shift+c")}));
        QTRY_COMPARE_WITH_TIMEOUT(f.player().State(), PlayerState::Playing, 10000);
        QVERIFY(type({QStringLiteral("ctrl+shift+b")}));
        QVERIFY(log.waitForIntros(2));
        QVERIFY(type({QStringLiteral("ctrl+shift+v")}));
        QTRY_COMPARE_WITH_TIMEOUT(f.audition().state(), Audition::State::Stopped, 10000);
        QVERIFY(f.player().State() != PlayerState::Playing);
        QCOMPARE(log.sequence(), QStringLiteral("a b"));
        QVERIFY(noFailureReported(f));
        QVERIFY(xtermHasTheFocus());
    }

    // A press is handed to the program's event loop and its command waits its turn: a key
    // pressed while a box is open (the box runs its own event loop) is not lost, and runs once
    // the box is closed, never inside it.
    void aPressDuringABoxRunsAfterIt() {
        ProgramFixture f;
        QVERIFY(startProgram(f));
        AuditionLog log(f);
        f.prompts.openFor(1500);
        QVERIFY(focusXterm());
        bool pressed = false;
        QTimer pressing;
        connect(&pressing, &QTimer::timeout, this, [&] {
            if (!pressed && f.prompts.isOpen()) {
                pressed = true;
                QProcess::startDetached(QStringLiteral("xdotool"),
                                        {QStringLiteral("key"), QStringLiteral("ctrl+shift+x")});
            }
        });
        pressing.start(20);
        // The user opened the help box in the window.
        QTimer::singleShot(0, &f.window(), [&] { ProgramFixture::click(f.window().PushButton9); });
        QVERIFY(waitFor([&] { return pressed && !f.prompts.isOpen(); }, 15000));
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("a"));
        QCOMPARE(f.audition().state(), Audition::State::Playing);
        QCOMPARE(f.prompts.boxes.size(), 1);
        QCOMPARE(f.prompts.nested, 0);
        QCOMPARE(log.insideBox, QStringList());
    }

    // A new keyboard layout moves letters to other keys (Z and Y change places from US to
    // German): the combinations are grabbed again on the keys that now carry them.
    void keysFollowAChangeOfKeyboardLayout() {
        ProgramFixture f;
        QVERIFY(startProgram(f));
        AuditionLog log(f);
        QVERIFY(focusXterm());
        QCOMPARE(runTool(QStringLiteral("setxkbmap"), {QStringLiteral("de")}).exitCode, 0);
        const auto restoreLayout =
            qScopeGuard([] { runTool(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); });
        QTest::qWait(300); // the X server tells every client of the new mapping
        QVERIFY(type({QStringLiteral("ctrl+shift+z")}));
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("c")); // Previous
        QVERIFY(noFailureReported(f));
    }

    void aKeyWorksWhileTheWindowItselfHasTheFocus() {
        ProgramFixture f;
        QVERIFY(startProgram(f));
        AuditionLog log(f);
        const QString window = QString::number(f.window().winId());
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        QCOMPARE(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).output, window);
        QVERIFY(type({QStringLiteral("ctrl+shift+b")}));
        QVERIFY(log.waitForIntros(1));
        QTest::qWait(300);
        QCOMPARE(log.sequence(), QStringLiteral("b"));
    }

    void aHeldKeyRunsItsCommandOnce() {
        ProgramFixture f;
        QVERIFY(startProgram(f));
        AuditionLog log(f);
        QVERIFY(focusXterm());
        PressCounter counter;
        QCoreApplication::instance()->installNativeEventFilter(&counter);
        const auto removeCounter =
            qScopeGuard([&] { QCoreApplication::instance()->removeNativeEventFilter(&counter); });
        runTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+shift+b")});
        QTest::qWait(1500);
        runTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl+shift+b")});
        QTest::qWait(500);
        QVERIFY2(counter.presses > 3, "the X server did not repeat the held key");
        QCOMPARE(log.sequence(), QStringLiteral("b"));
        // A new press after the release counts again.
        QVERIFY(type({QStringLiteral("ctrl+shift+b")}));
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("b c"));
    }

    void aCombinationHeldElsewhereIsNamedOnTheStatusLine() {
        OtherClient other;
        QVERIFY(other.grabCtrlShift('x'));
        ProgramFixture f;
        QVERIFY(startProgram(f));
        QCOMPARE(f.window().StatusLine->toolTip(),
                 QStringLiteral("Ctrl+Shift+X is held by another program, so it does nothing here."));
        AuditionLog log(f);
        QVERIFY(focusXterm());
        QVERIFY(type({QStringLiteral("ctrl+shift+x")})); // the other program's
        QVERIFY(type({QStringLiteral("ctrl+shift+v")})); // Start
        QVERIFY(log.waitForIntros(1));
        QVERIFY(type({QStringLiteral("ctrl+shift+c")})); // Pause
        QTRY_COMPARE_WITH_TIMEOUT(f.audition().state(), Audition::State::Paused, 10000);
        QCOMPARE(log.sequence(), QStringLiteral("a"));
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    void aSecondInstanceGetsNoGrabsAndTheFirstKeepsThem() {
        auto first = std::make_unique<ProgramFixture>();
        QVERIFY(startProgram(*first));
        AuditionLog log(*first);
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(BRINDLECUE_EXECUTABLE), {});
        QVERIFY(second.waitForStarted());
        const auto stopSecond = qScopeGuard([&] {
            second.terminate();
            second.waitForFinished(20000);
        });
        const auto window = runTool(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--sync"),
                                     QStringLiteral("--pid"), QString::number(second.processId())});
        QVERIFY(window.finished && !window.output.isEmpty());
        QTest::qWait(2000); // its start step runs 10 ms after its window shows
        QVERIFY(focusXterm());
        QVERIFY(type({QStringLiteral("ctrl+shift+x")}));
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("a"));

        // With the first program gone its grabs are released, and the second holds none.
        first.reset();
        OtherClient other;
        for (const char letter : {'b', 'v', 'c', 'x', 'z'}) {
            QVERIFY2(other.grabCtrlShift(letter), QByteArray(1, letter).constData());
        }
    }
};

QTEST_MAIN(TestHotKeys)
#include "tst_hotkeys.moc"
