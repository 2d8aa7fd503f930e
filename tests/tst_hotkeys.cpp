// The global hot keys on a real X server: xdotool types while an xterm holds the keyboard
// focus, and the key must reach the right transport command of the window (its button).

#include "app/form1.h"
#include "core/audition/clsmusic.h"
#include "core/lists/entrylistmodel.h"
#include "support/externaltool.h"
#include "support/formwindow.h"
#include "support/tones.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include <cstdlib>
#include <memory>

using namespace Brindlecue;
using Testing::runTool;

namespace {

struct Window : Testing::FormWindow {
    // Waits for the start step (the first Timer1 event) to have registered the hot keys.
    bool started() const {
        return QTest::qWaitFor([this] { return !form->Timer1->isActive(); }, 10000);
    }
    QPushButton* button(const QString& name) const { return form->findChild<QPushButton*>(name); }
    // A command may answer with a message of its own, never with a failure report.
    bool reportedNoFailure() const {
        for (const auto& box : prompts.boxes) {
            if (box.title == QLatin1String("Application Error")) {
                return false;
            }
        }
        return true;
    }
};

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

// Counts the key presses of one key code that reach this program, repeats included.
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

const QStringList TransportButtons{QStringLiteral("PushButton1"), QStringLiteral("PushButton4"),
                                   QStringLiteral("PushButton6"), QStringLiteral("PushButton7")};

} // namespace

class TestHotKeys : public QObject {
    Q_OBJECT

    QProcess m_xterm;
    QString m_xtermWindow;
    QTemporaryDir m_music;
    QStringList m_tones;

    // Gives the keyboard focus back to the xterm, as another program in front would hold it.
    bool focusXterm() {
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_xtermWindow});
        return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).output == m_xtermWindow;
    }
    static void type(const QStringList& keys) {
        const auto result = runTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
        QVERIFY(result.finished && result.exitCode == 0);
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server: run through tests/with-desktop");
        }
        Testing::useSilentRealTimeOutput();
        m_tones = Testing::makeTones(
            m_music.path(), {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, 3.0);
        QCOMPARE(m_tones.size(), 3);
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

    void keyReachesItsCommand_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("button");
        QTest::newRow("Ctrl+Shift+X: Start/Stop") << QStringList{"ctrl+shift+x"} << "PushButton1";
        QTest::newRow("Ctrl+Shift+V: Start/Stop") << QStringList{"ctrl+shift+v"} << "PushButton1";
        QTest::newRow("Ctrl+Shift+C: Pause/Resume") << QStringList{"ctrl+shift+c"} << "PushButton4";
        QTest::newRow("Ctrl+Shift+B: Next") << QStringList{"ctrl+shift+b"} << "PushButton7";
        QTest::newRow("Ctrl+Shift+Z: Previous") << QStringList{"ctrl+shift+z"} << "PushButton6";
        QTest::newRow("CapsLock on") << QStringList{"Caps_Lock", "ctrl+shift+x", "Caps_Lock"}
                                     << "PushButton1";
        QTest::newRow("NumLock on") << QStringList{"Num_Lock", "ctrl+shift+c", "Num_Lock"} << "PushButton4";
        QTest::newRow("Ctrl+B alone") << QStringList{"ctrl+b"} << "";
        QTest::newRow("Shift+B alone") << QStringList{"shift+b"} << "";
        QTest::newRow("Ctrl+Alt+Shift+B") << QStringList{"ctrl+alt+shift+b"} << "";
    }
    void keyReachesItsCommand() {
        QFETCH(QStringList, keys);
        QFETCH(QString, button);
        Window w;
        w.fill(m_tones);
        QVERIFY(w.started());
        QVERIFY(focusXterm());
        QHash<QString, std::shared_ptr<QSignalSpy>> spies;
        for (const QString& name : TransportButtons) {
            spies.insert(name, std::make_shared<QSignalSpy>(w.button(name), &QPushButton::clicked));
        }
        type(keys);
        if (!button.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(spies[button]->count(), 1, 10000);
        }
        QTest::qWait(300);
        for (const QString& name : TransportButtons) {
            QCOMPARE(spies[name]->count(), name == button ? 1 : 0);
        }
        QVERIFY(w.reportedNoFailure());
        QCOMPARE(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).output,
                 m_xtermWindow);
    }

    // The whole audition steered from another program: start, pause, resume, next, stop.
    void auditionIsSteeredWhileAnotherProgramHasTheFocus() {
        Window w;
        w.form->Option2->setChecked(true); // in order
        w.fill(m_tones);
        QVERIFY(w.started());
        QVERIFY(focusXterm());
        type({QStringLiteral("ctrl+shift+x")});
        QTRY_VERIFY_WITH_TIMEOUT(w.form->IsPlaying && w.form->Player->State() == PlayerState::Playing, 10000);
        const QString first = w.form->Player->fileName();
        QCOMPARE(first, m_tones[0]);
        type({QStringLiteral("ctrl+shift+c")});
        QTRY_COMPARE_WITH_TIMEOUT(w.form->Player->State(), PlayerState::Paused, 10000);
        type({QStringLiteral("ctrl+shift+c")});
        QTRY_COMPARE_WITH_TIMEOUT(w.form->Player->State(), PlayerState::Playing, 10000);
        type({QStringLiteral("ctrl+shift+b")});
        QTRY_COMPARE_WITH_TIMEOUT(w.form->Player->fileName(), m_tones[1], 10000);
        type({QStringLiteral("ctrl+shift+v")});
        QTRY_VERIFY_WITH_TIMEOUT(!w.form->IsPlaying, 10000);
        QVERIFY(w.form->Player->State() != PlayerState::Playing);
        QVERIFY(w.reportedNoFailure());
        QCOMPARE(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).output,
                 m_xtermWindow);
    }

    // A new keyboard layout moves letters to other keys (Z and Y change places from US to
    // German): the combinations are grabbed again on the keys that now carry them.
    void keysFollowAChangeOfKeyboardLayout() {
        Window w;
        QVERIFY(w.started());
        QVERIFY(focusXterm());
        QSignalSpy previous(w.button(QStringLiteral("PushButton6")), &QPushButton::clicked);
        QVERIFY(runTool(QStringLiteral("setxkbmap"), {QStringLiteral("de")}).exitCode == 0);
        const auto restoreLayout =
            qScopeGuard([] { runTool(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); });
        QTest::qWait(300); // the X server tells every client of the new mapping
        type({QStringLiteral("ctrl+shift+z")});
        QTRY_COMPARE_WITH_TIMEOUT(previous.count(), 1, 10000);
        QVERIFY(w.reportedNoFailure());
    }

    void hotKeyWorksWhileTheWindowItselfHasTheFocus() {
        Window w;
        QVERIFY(w.started());
        const QString window = QString::number(w.form->winId());
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        QCOMPARE(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).output, window);
        QSignalSpy clicked(w.button(QStringLiteral("PushButton7")), &QPushButton::clicked);
        type({QStringLiteral("ctrl+shift+b")});
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, 10000);
    }

    void keysBeforeTheStartStepDoNothing() {
        Window w;
        QSignalSpy clicked(w.button(QStringLiteral("PushButton1")), &QPushButton::clicked);
        // Typed without letting the window's events run: the start step has not run yet.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("key"), QStringLiteral("ctrl+shift+x")}),
                 0);
        QVERIFY(w.started());
        QTest::qWait(300);
        QCOMPARE(clicked.count(), 0);
    }

    void heldKeyRunsItsCommandOnce() {
        Window w;
        QVERIFY(w.started());
        QVERIFY(focusXterm());
        PressCounter counter;
        QCoreApplication::instance()->installNativeEventFilter(&counter);
        QSignalSpy clicked(w.button(QStringLiteral("PushButton7")), &QPushButton::clicked);
        runTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+shift+b")});
        QTest::qWait(1500);
        runTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl+shift+b")});
        QTest::qWait(300);
        QCoreApplication::instance()->removeNativeEventFilter(&counter);
        QVERIFY2(counter.presses > 3, "the X server did not repeat the held key");
        QCOMPARE(clicked.count(), 1);
        // A new press after the release counts again.
        type({QStringLiteral("ctrl+shift+b")});
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 2, 10000);
    }

    void combinationHeldElsewhereIsNamedOnTheStatusLine() {
        OtherClient other;
        QVERIFY(other.grabCtrlShift('x'));
        Window w;
        QVERIFY(w.started());
        QVERIFY(focusXterm());
        QCOMPARE(w.form->StatusLine->toolTip(),
                 QStringLiteral("Ctrl+Shift+X is held by another program, so it does nothing here."));
        QSignalSpy startStop(w.button(QStringLiteral("PushButton1")), &QPushButton::clicked);
        QSignalSpy pause(w.button(QStringLiteral("PushButton4")), &QPushButton::clicked);
        type(
            {QStringLiteral("ctrl+shift+x"), QStringLiteral("ctrl+shift+c"), QStringLiteral("ctrl+shift+v")});
        QTRY_COMPARE_WITH_TIMEOUT(startStop.count(), 1, 10000); // Ctrl+Shift+V
        QCOMPARE(pause.count(), 1);
        QVERIFY(w.reportedNoFailure());
    }

    void secondInstanceGetsNoGrabsAndTheFirstKeepsThem() {
        auto first = std::make_unique<Window>();
        QVERIFY(first->started());
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(BRINDLECUE_EXECUTABLE), {});
        QVERIFY(second.waitForStarted());
        const auto window = runTool(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--sync"),
                                     QStringLiteral("--pid"), QString::number(second.processId())});
        QVERIFY(window.finished && !window.output.isEmpty());
        QTest::qWait(2000); // its start step runs 10 ms after its window shows
        QVERIFY(focusXterm());

        QSignalSpy startStop(first->button(QStringLiteral("PushButton1")), &QPushButton::clicked);
        type({QStringLiteral("ctrl+shift+x")});
        QTRY_COMPARE_WITH_TIMEOUT(startStop.count(), 1, 10000);

        // With the first window gone its grabs are released, and the second holds none.
        first.reset();
        OtherClient other;
        for (const char letter : {'b', 'v', 'c', 'x', 'z'}) {
            QVERIFY2(other.grabCtrlShift(letter), &letter);
        }
        second.terminate();
        QVERIFY(second.waitForFinished(20000));
    }
};

QTEST_MAIN(TestHotKeys)
#include "tst_hotkeys.moc"
