// The global hot keys of the whole program on a real X server: xdotool types while an xterm
// holds the keyboard focus, and each combination must steer the audition as its command does,
// from the event loop and one at a time (a press that comes while a box is open runs after it).

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>

#include "core/preferences.h"
#include "support/auditionlog.h"
#include "support/externaltool.h"
#include "support/filecontent.h"
#include "support/hotkeypress.h"
#include "support/programfixture.h"
#include "ui/hotkeyfield.h"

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
    // Keep and Undo: tones of each test's own, and the keep folder.
    std::unique_ptr<QTemporaryDir> m_sortingDir;
    QStringList m_sorted;
    QString m_keep;

    // The program with its desktop ties, playing in order, stopped after start-up, its hot
    // keys taken by the start step (the start timer's first tick, 10 ms after start-up).
    // `files` in place of the tones, and settings of the options dialog, when given.
    bool startProgram(ProgramFixture& f, const QStringList& files = {},
                      const QList<std::pair<const char*, QString>>& options = {}) {
        f.storeSession(files.isEmpty() ? m_tones : files, {},
                       QList<std::pair<const char*, QString>>{{SettingsKeys::Option1, QStringLiteral("0")},
                                                              {SettingsKeys::Option2, QStringLiteral("1")},
                                                              {SettingsKeys::Text1, QStringLiteral("10")}} +
                           options);
        // Up once its start step (10 ms after start-up) has taken the hot keys, Play on last.
        return f.start(
                   QStringLiteral("/nonexistent-app-folder"), [] { return 0.5; }, true) &&
               waitHotKeyTaken(f, QStringLiteral("PlayOn"));
    }
    // Fresh tones of the test's own (Keep moves them) and a keep folder chosen in an earlier
    // session; the program started on them, with `options` stored too; the xterm has the focus.
    bool startSorting(ProgramFixture& f, const QList<std::pair<const char*, QString>>& options = {}) {
        m_sortingDir = std::make_unique<QTemporaryDir>();
        m_sorted = makeTones(m_sortingDir->path(), {"k1", "k2", "k3"}, 4.0);
        m_keep = m_sortingDir->filePath(QStringLiteral("keep"));
        return !m_sorted.isEmpty() && QDir().mkpath(m_keep) &&
               startProgram(f, m_sorted,
                            QList<std::pair<const char*, QString>>{{PreferenceKeys::KeepFolder, m_keep}} +
                                options) &&
               focusXterm();
    }
    // Starts the audition with its hot key; true once the first intro has sounded long enough
    // that a Keep is meant for it.
    bool startHearing(ProgramFixture& f, const AuditionLog& log) {
        return type({QStringLiteral("ctrl+shift+x")}) && log.waitForIntros(1) &&
               waitFor([&] { return f.player().Position() > 0.8; }, 10000);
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
    // A click of the pointer on the middle of `control`, through the X server, as a person makes it.
    static bool clickOn(const QWidget* control) {
        const QPoint at = control->mapToGlobal(control->rect().center());
        return runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")})
                   .exitCode == 0;
    }
    // Whether Ctrl+Shift+`letter` is held by a program: another client's grab of it is refused.
    static bool held(char letter) { return !OtherClient().grabCtrlShift(letter); }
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
        QTest::newRow("Ctrl+Shift+P: Play on") << QStringList{"ctrl+shift+p"} << ""
                                               << "Please start playing first.";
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

    // Play on from another program: the file heard plays on past its intro; pressed again,
    // back to intros. The other program keeps the focus.
    void playOnKeyWorksWhileAnotherProgramHasTheFocus() {
        ProgramFixture f;
        QVERIFY(startProgram(f));
        AuditionLog log(f);
        QVERIFY(focusXterm());
        QVERIFY(startHearing(f, log));
        QVERIFY(type({QStringLiteral("ctrl+shift+p")}));
        QVERIFY(waitFor([&] { return f.audition().playingOn(); }, 10000));
        QVERIFY(f.core().messenger().statusText().contains(QStringLiteral("plays on")));
        QVERIFY(type({QStringLiteral("ctrl+shift+p")}));
        QVERIFY(waitFor([&] { return !f.audition().playingOn(); }, 10000));
        QCOMPARE(log.sequence(), QStringLiteral("a"));
        QVERIFY(f.prompts.boxes.isEmpty());
        QVERIFY(xtermHasTheFocus());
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

    // Keep and Undo from another program: the file heard goes to the keep folder and the next
    // intro plays; Undo brings it back to its place. The other program keeps the focus.
    void keepAndUndoKeysWorkWhileAnotherProgramHasTheFocus() {
        ProgramFixture f;
        QVERIFY(startSorting(f));
        AuditionLog log(f);
        QVERIFY(startHearing(f, log));
        QVERIFY(type({QStringLiteral("ctrl+shift+k")}));
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("k1 k2"));
        const QString kept = m_keep + QStringLiteral("/k1.mp3");
        QVERIFY(waitFor([&] { return f.files().entries() == m_sorted.mid(1); }, 10000));
        QVERIFY(QFileInfo::exists(kept) && !QFileInfo::exists(m_sorted[0]));

        QVERIFY(type({QStringLiteral("ctrl+shift+u")}));
        QVERIFY(waitFor([&] { return f.files().entries() == m_sorted; }, 10000));
        QVERIFY(QFileInfo::exists(m_sorted[0]));
        QCOMPARE(namesIn(m_keep), QStringList());
        QVERIFY(f.prompts.boxes.isEmpty());
        QVERIFY(noFailureReported(f));
        QVERIFY(xtermHasTheFocus());
    }

    // What Keep and Undo from a hot key have to say comes as no box: Undo with nothing to undo,
    // and Undo that finds something standing at the file's old path.
    void keepAndUndoKeysGiveNoBoxes_data() {
        QTest::addColumn<bool>("keepFirst");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing to undo") << false << "Nothing to undo";
        QTest::newRow("something stands at the old path") << true << "could not be brought back";
    }
    void keepAndUndoKeysGiveNoBoxes() {
        QFETCH(bool, keepFirst);
        QFETCH(QString, message);
        ProgramFixture f;
        QVERIFY(startSorting(f));
        AuditionLog log(f);
        if (keepFirst) {
            QVERIFY(startHearing(f, log));
            QVERIFY(type({QStringLiteral("ctrl+shift+k")}));
            QVERIFY(waitFor([&] { return !f.files().entries().contains(m_sorted[0]); }, 10000));
            QVERIFY(writeFile(m_sorted[0], "a new file of the same name"));
        }
        // The status line may tell it for a moment only, while an intro plays.
        QStringList said;
        connect(&f.core().messenger(), &Messenger::statusChanged, this,
                [&said](const QString& text) { said << text; });
        QVERIFY(type({QStringLiteral("ctrl+shift+u")}));
        QVERIFY2(
            waitFor([&] { return !said.filter(message).isEmpty() || !f.prompts.boxes.isEmpty(); }, 10000),
            qPrintable(said.join(QLatin1Char('|'))));
        QCOMPARE(f.prompts.texts(), QStringList());
        QVERIFY(!said.filter(message).isEmpty());
        QVERIFY(xtermHasTheFocus());
        if (keepFirst) {
            QCOMPARE(readFile(m_sorted[0]), QByteArray("a new file of the same name"));
            QVERIFY(QFileInfo::exists(m_keep + QStringLiteral("/k1.mp3")));
        }
    }

    // A Keep key chosen in the Options dialog as a person chooses it (a click into the Keep
    // field, the combination pressed, the dialog closed) is the one taken at the next start;
    // the default then is free for other programs and does nothing here.
    void aKeepKeyChosenInTheOptionsIsTaken() {
        ProgramFixture f;
        QVERIFY(startSorting(f));
        QVERIFY(held('k'));
        QVERIFY(!held('j'));

        ProgramFixture::click(f.window().OptionsButton);
        auto* options = f.window().findChild<QDialog*>(QStringLiteral("OptionsDialog"));
        QVERIFY(options != nullptr && options->isVisible());
        HotKeyField* keepField = nullptr;
        for (auto* field : options->findChildren<HotKeyField*>()) {
            keepField = field->accessibleName() == QLatin1String("Keep hot key") ? field : keepField;
        }
        QVERIFY(keepField != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(options));
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(options->winId())});
        QVERIFY(clickOn(keepField));
        QVERIFY(waitFor([&] { return keepField->hasFocus(); }, 10000));
        QVERIFY(type({QStringLiteral("ctrl+shift+j")}));
        QVERIFY(waitFor(
            [&] { return keepField->combination() == QKeySequence(QStringLiteral("Ctrl+Shift+J")); }, 10000));
        // The dialog's own button closes it (OK where it has one).
        auto* buttons = options->findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr && !buttons->buttons().isEmpty());
        QAbstractButton* close = buttons->buttons().constLast();
        for (QAbstractButton* button : buttons->buttons()) {
            close = buttons->buttonRole(button) == QDialogButtonBox::AcceptRole ? button : close;
        }
        QVERIFY(clickOn(close));
        QVERIFY(waitFor([&] { return !options->isVisible(); }, 10000));
        QVERIFY(waitFor([&] { return f.stored(PreferenceKeys::KeepHotKey) == QLatin1String("Ctrl+Shift+J"); },
                        10000));
        // Taken from the next start on.
        QVERIFY(f.window().close());
        f.program.reset();
        QVERIFY(startProgram(f, m_sorted, {{PreferenceKeys::KeepFolder, m_keep}}));
        QVERIFY(held('j'));
        QVERIFY(!held('k'));

        QVERIFY(focusXterm());
        AuditionLog log(f);
        QVERIFY(startHearing(f, log));
        QVERIFY(type({QStringLiteral("ctrl+shift+k")}));
        QVERIFY(type({QStringLiteral("ctrl+shift+j")}));
        QVERIFY(waitFor([&] { return QFileInfo::exists(m_keep + QStringLiteral("/k1.mp3")); }, 10000));
        QVERIFY(log.waitForIntros(2));
        // One Keep, not two: the next file is heard on and stays where it is.
        QVERIFY(waitFor([&] { return f.heard() == QLatin1String("k2.mp3") && f.player().Position() > 0.5; },
                        10000));
        QCOMPARE(namesIn(m_keep), QStringList{QStringLiteral("k1.mp3")});
        QCOMPARE(log.sequence(), QStringLiteral("k1 k2"));
        QVERIFY(f.prompts.boxes.isEmpty());
    }

    // Two instances run side by side only where there is no session bus to find the first
    // by (on one, a second start hands over and ends: tst_mpris). The second then gets none
    // of the combinations, and the first keeps them.
    void aSecondInstanceWithoutASessionBusGetsNoGrabs() {
        auto first = std::make_unique<ProgramFixture>();
        QVERIFY(startProgram(*first));
        AuditionLog log(*first);
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent"));
        // What the second's hot keys did, as it tells it.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("brindlecue.hotkeys.debug=true"));
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(BRINDLECUE_EXECUTABLE), {});
        QVERIFY(second.waitForStarted());
        const auto stopSecond = qScopeGuard([&] {
            second.terminate();
            second.waitForFinished(20000);
        });
        QByteArray told;
        QVERIFY2(waitFor(
                     [&] {
                         told += second.readAll();
                         return told.count("registered: false") >= 7 ||
                                second.state() == QProcess::NotRunning;
                     },
                     20000),
                 told.constData());
        QCOMPARE(told.count("registered: true"), 0);
        QVERIFY(focusXterm());
        QVERIFY(type({QStringLiteral("ctrl+shift+x")}));
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("a"));

        // With the first program gone its grabs are released, and the second holds none.
        first.reset();
        for (const char letter : {'b', 'v', 'c', 'x', 'z', 'k', 'u'}) {
            QVERIFY2(!held(letter), QByteArray(1, letter).constData());
        }
    }
};

QTEST_MAIN(TestHotKeys)
#include "tst_hotkeys.moc"
