// The main window from start-up to close: its controls, the steps of start-up and what they
// report, the lists restored from and written back to real settings files, and a close that
// comes while start-up still reads the lists.

#include "core/audition/playbackoptions.h"
#include "core/lists/listformats.h"
#include "support/foldertree.h"
#include "support/programfixture.h"
#include "ui/hotkeyrule.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QTest>

#include <cmath>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::ProgramFixture;
using Testing::waitFor;

namespace {

// Expected from `stored()` for a key that the settings hold no value for, as with the volume on a
// first start.
const QString Absent = QStringLiteral("<absent>");

// Converts twips to pixels at 15 twips per pixel, rounded to the nearest. For example, 15960 gives
// 1064 and 5010 gives 334.
int pixels(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

// Buttons, including radio buttons, are checked first, then group boxes and labels. Any other
// control, such as a list, the slider or the text box, is named by its accessible name.
QString caption(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return frame->title();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    return control->accessibleName();
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    // Each control as the user sees it at the designed size of the window: its caption,
    // shown, inside the window and clear of the controls beside it, in a bold font the desktop
    // has (Arial, or the metric-compatible Liberation Sans in its place) that the caption fits,
    // and in reading order for the Tab key: the left column from the top, then the right one.
    void controls() {
        // Each entry pairs an object name with its expected caption. Frames and labels are
        // included here, though they are not Tab stops.
        const std::pair<const char*, const char*> table[] = {
            {"ListView1", "MP3 File(s)"},
            {"PushButton5", "Add MP3 File(s)"},
            {"PushButton2", "Add All MP3 File(s) In Folder"},
            {"PushButton11", "Clear List"},
            {"PushButton3", "Load Sample/Example Files"},
            {"ListView3", "MP3 Folder(s)"},
            {"PushButton15", "Add Folder(s)"},
            {"PushButton21", "Add All Subfolders In Folder"},
            {"PushButton10", "Clear List"},
            {"PushButton9", "Help"},
            {"Frame1", "Random Option"},
            {"Option1", "Play randomly"},
            {"Option2", "Play in order"},
            {"Frame4", "How many seconds of the intro would you like to play before next song"},
            {"Text1", "How many seconds of the intro would you like to play before next song"},
            {"Frame3", "Volume Level = 50"},
            {"Slider1", "Volume"},
            {"Label2", "Min."},
            {"Label3", "Max."},
            {"PushButton1", "Start Playing (Ctrl+Shift+X)"},
            {"PushButton4", "Pause (Ctrl+Shift+C)"},
            {"PushButton6", "Previous MP3 (Ctrl+Shift+Z)"},
            {"PushButton7", "Next MP3 (Ctrl+Shift+B)"},
            {"PushButton8", "Delete Playing MP3 File To Recycling Bin"},
        };
        ProgramFixture s;
        QVERIFY(s.start());
        Form1& w = s.window();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The designed client area: 1064 by 334 pixels from the window's top left.
        const QRect designed(0, 0, pixels(15960), pixels(5010));
        QList<const QWidget*> seen;
        for (const auto& [name, text] : table) {
            const QWidget* control = w.findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(control != nullptr, name);
            QCOMPARE(caption(control), QString::fromUtf8(text));
            QVERIFY2(control->isVisible(), name);
            // The control's rectangle in window coordinates, so that controls inside frames are
            // checked against the whole window too.
            const QRect onWindow(control->mapTo(&w, QPoint(0, 0)), control->size());
            QVERIFY2(designed.contains(onWindow), name);
            for (const QWidget* other : std::as_const(seen)) {
                // `geometry()` is relative to the parent, so overlap is only tested between
                // controls that share a parent.
                QVERIFY2(other->parentWidget() != control->parentWidget() ||
                             !other->geometry().intersects(control->geometry()),
                         qPrintable(
                             QStringLiteral("%1 overlaps %2").arg(QLatin1String(name), other->objectName())));
            }
            seen.append(control);
            // `QFontInfo` reports the font actually resolved on this desktop, not the one asked
            // for.
            const QFontInfo font(control->font());
            QVERIFY2(font.bold(), name);
            QVERIFY2(font.family() == QLatin1String("Arial") ||
                         font.family() == QLatin1String("Liberation Sans"),
                     qPrintable(font.family()));
            if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
                // A caption must be strictly narrower than its button.
                QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), name);
            }
        }

        // The row under the designed controls: the status line and the buttons beside it, inside
        // the window, clear of each other and of the designed controls, each caption fitting.
        const std::pair<const char*, const char*> row[] = {
            {"StatusLine", "Status"}, {"PlayOnButton", "Play on"},        {"KeepButton", "Keep"},
            {"UndoButton", "Undo"},   {"OptionsButton", "Options\u2026"},
        };
        // Controls of the row below the designed area. Every pair is tested for overlap here,
        // whatever their parents.
        QList<const QWidget*> inRow;
        for (const auto& [name, text] : row) {
            const QWidget* control = w.findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(control != nullptr, name);
            QVERIFY2(control->isVisible(), name);
            if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
                QCOMPARE(button->text(), QString::fromUtf8(text));
                // A button's accessible name, when it has one, must equal its caption.
                QCOMPARE(button->accessibleName().isEmpty() ? button->text() : button->accessibleName(),
                         QString::fromUtf8(text));
                QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), name);
            } else {
                // The status line is not a button, so its accessible name must carry the expected
                // text.
                QCOMPARE(control->accessibleName(), QString::fromUtf8(text));
            }
            const QRect onWindow(control->mapTo(&w, QPoint(0, 0)), control->size());
            // The row must start at or below `designed.bottom()` (row 333) and stay inside the
            // real window.
            QVERIFY2(w.rect().contains(onWindow) && onWindow.top() >= designed.bottom(), name);
            for (const QWidget* other : std::as_const(inRow)) {
                QVERIFY2(!other->geometry().intersects(control->geometry()),
                         qPrintable(
                             QStringLiteral("%1 overlaps %2").arg(QLatin1String(name), other->objectName())));
            }
            inRow.append(control);
        }

        // Tab goes from control to control in reading order.
        const QStringList tabOrder{
            "ListView1",    "PushButton5",  "PushButton2",  "PushButton11", "PushButton3", "ListView3",
            "PushButton15", "PushButton21", "PushButton10", "PushButton9",  "Option1",     "Text1",
            "Slider1",      "PushButton1",  "PushButton4",  "PushButton6",  "PushButton7", "PushButton8"};
        w.ListView1->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Stops after as many stops as the list holds, so the row's buttons that follow are not
        // checked here.
        while (visited.size() < tabOrder.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, tabOrder);
    }

    void firstStartShowsTheDefaults() {
        ProgramFixture s;
        QVERIFY(s.start());
        Form1& w = s.window();
        QCOMPARE(w.windowTitle(), QStringLiteral("Brindlecue"));
        QCOMPARE(w.width(), pixels(15960));
        // The window may be taller than designed, since the status row sits below the designed
        // area.
        QVERIFY(w.height() >= pixels(5010));
        QVERIFY(w.StatusLine->geometry().top() >= pixels(5010));
        QVERIFY(w.Option1->isChecked());
        QVERIFY(!w.Option2->isChecked());
        QCOMPARE(w.Slider1->value(), 50);
        QCOMPARE(w.Text1->text(), QStringLiteral("10"));
        QVERIFY(s.files().isEmpty());
        QVERIFY(s.folders().isEmpty());
        QCOMPARE(w.ListView1->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("MP3 File(s)"));
        // Each list shows its names in one column that fills it, with nothing to scroll sideways.
        for (EntryListView* list : {w.ListView1, w.ListView3}) {
            const QHeaderView* header = list->header();
            // The one column must take more than three quarters of the viewport, and the header's
            // total length must fit within it.
            QVERIFY(header->sectionSize(0) > list->viewport()->width() * 3 / 4);
            QVERIFY(header->length() <= list->viewport()->width());
        }
        QCOMPARE(w.MousePointer(), 0);
        QVERIFY(s.prompts.boxes.isEmpty());
        // Start-up stores the options and the intro length it shows; the volume only once it is moved.
        QCOMPARE(s.stored(SettingsKeys::Option1), QStringLiteral("1"));
        QCOMPARE(s.stored(SettingsKeys::Option2), QStringLiteral("0"));
        QCOMPARE(s.stored(SettingsKeys::Text1), QStringLiteral("10"));
        QCOMPARE(s.stored(SettingsKeys::VolumeLevel), Absent);
    }

    // A `reportedStep` of 0 means no box is expected. Any other value is the line number that the
    // single box must name.
    void storedOptionsAndVolume_data() {
        QTest::addColumn<QString>("option1");
        QTest::addColumn<QString>("option2");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<bool>("randomly");
        QTest::addColumn<bool>("inOrder");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("reportedStep");
        // 73.5 shows as 74 but 72.5 as 72, so a half goes to the even neighbour.
        QTest::newRow("in order, 73.5") << "0"
                                        << "1"
                                        << "73.5" << false << true << 74 << 0;
        QTest::newRow("random, 72.5") << "1"
                                      << "0"
                                      << "72.5" << true << false << 72 << 0;
        // A volume that is not a number gives 0 without a box.
        QTest::newRow("volume without a number") << "1"
                                                 << "0"
                                                 << "abc" << true << false << 0 << 0;
        // Option1 fails with a box at 172, yet the Option2 value is still applied, so "in order"
        // is checked.
        QTest::newRow("Option1 not a number, Option2 set") << "abc"
                                                           << "1"
                                                           << "50" << false << true << 50 << 172;
        QTest::newRow("Option1 not a number, neither set") << "abc"
                                                           << "0"
                                                           << "50" << false << false << 50 << 172;
        // Option2 fails at 174 after Option1's "0" is applied, leaving neither radio button
        // checked.
        QTest::newRow("Option2 not a number") << "0"
                                              << "x"
                                              << "100" << false << false << 100 << 174;
    }
    void storedOptionsAndVolume() {
        QFETCH(QString, option1);
        QFETCH(QString, option2);
        QFETCH(QString, volume);
        QFETCH(bool, randomly);
        QFETCH(bool, inOrder);
        QFETCH(int, slider);
        QFETCH(int, reportedStep);
        FolderTree tree;
        QVERIFY(tree.make({"kept.mp3", "F/"}));
        ProgramFixture s;
        // Stores one file, one folder and the three option values before start-up reads them.
        s.storeSession({tree.path("kept.mp3")}, {tree.folder("F")},
                       {{SettingsKeys::Option1, option1},
                        {SettingsKeys::Option2, option2},
                        {SettingsKeys::VolumeLevel, volume}});
        // Start-up goes on after a failed step: the lists come in and the play list is built.
        QVERIFY(s.start());
        QCOMPARE(s.window().Option1->isChecked(), randomly);
        QCOMPARE(s.window().Option2->isChecked(), inOrder);
        QCOMPARE(s.window().Slider1->value(), slider);
        QCOMPARE(s.window().Frame3->title(), QStringLiteral("Volume Level = %1").arg(slider));
        QCOMPARE(s.window().Text1->text(), QStringLiteral("10"));
        QCOMPARE(s.files().entries(), QStringList{tree.path("kept.mp3")});
        // The play list is built from the restored file list even when a step has failed.
        QCOMPARE(s.playList().entries(), QStringList{tree.path("kept.mp3")});
        if (reportedStep == 0) {
            QVERIFY(s.prompts.boxes.isEmpty());
            return;
        }
        QCOMPARE(s.prompts.boxes.size(), 1);
        QCOMPARE(s.prompts.boxes[0].title, QStringLiteral("Application Error"));
        const QString text = s.prompts.boxes[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("Type mismatch")), qPrintable(text));
        // Whatever the message, the box ends with the location line for the expected step and the
        // closing request.
        QVERIFY2(text.endsWith(QStringLiteral("\r\nin Cuereel2021/08/31.Form1.Form_Load at line %1\r\r"
                                              "Please email screenshot of this message to "
                                              "support@brindlecue.example")
                                   .arg(reportedStep)),
                 qPrintable(text));
    }

    void userChangesAreStoredAtOnce() {
        ProgramFixture s;
        QVERIFY(s.start());
        Form1& w = s.window();
        // Choosing "Play in order" stores both options at once, without waiting for the close.
        s.click(w.Option2);
        QCOMPARE(s.stored(SettingsKeys::Option1), QStringLiteral("0"));
        QCOMPARE(s.stored(SettingsKeys::Option2), QStringLiteral("1"));
        // End moves the slider to its top, and PageDown moves it one page back, which leaves 90.
        QTest::keyClick(w.Slider1, Qt::Key_End);
        QTest::keyClick(w.Slider1, Qt::Key_PageDown);
        QCOMPARE(w.Slider1->value(), 90);
        QCOMPARE(s.stored(SettingsKeys::VolumeLevel), QStringLiteral("90"));
        QCOMPARE(w.Frame3->title(), QStringLiteral("Volume Level = 90"));
        // Selecting all makes the typed text replace the shown "10".
        w.Text1->selectAll();
        // The box takes whole seconds only: the letter does not go in.
        QTest::keyClicks(w.Text1, QStringLiteral("1x"));
        QCOMPARE(s.stored(SettingsKeys::Text1), QStringLiteral("1"));
        QVERIFY(s.prompts.boxes.isEmpty());
    }

    // The intro box takes a fraction and says to what it is rounded; a length past the longest
    // is taken as the longest, and the note names that, not a length typed on the way.
    void introLengthsAreTakenAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("note");
        QTest::newRow("whole seconds") << "7"
                                       << "7" << 7 << "";
        // "1.5" gives 2 and "2,5" also gives 2: a comma counts as the decimal point, and halves go
        // to the even neighbour.
        QTest::newRow("a point") << "1.5"
                                 << "1.5" << 2 << "\u201c1.5\u201d is taken as 2 s";
        QTest::newRow("a comma") << "2,5"
                                 << "2,5" << 2 << "\u201c2,5\u201d is taken as 2 s";
        // 99999 is held as the longest length, 32767, while the box keeps showing what was typed.
        QTest::newRow("past the longest")
            << "99999"
            << "99999" << 32767
            << "\u201c99999\u201d is longer than the longest intro: the intros last 32767 s";
        // Below one second, the length stays at the default of 10 and the note refuses it.
        QTest::newRow("below one second") << "0.4"
                                          << "0.4" << 10 << "\u201c0.4\u201d is no intro length";
        QTest::newRow("a letter does not go in") << "1x"
                                                 << "1" << 1 << "";
        // A point cannot come first, so only the 5 goes in.
        QTest::newRow("nor a point alone") << ".5"
                                           << "5" << 5 << "";
    }
    void introLengthsAreTakenAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, seconds);
        QFETCH(QString, note);
        ProgramFixture s;
        QVERIFY(s.start());
        Form1& w = s.window();
        w.Text1->selectAll();
        QTest::keyClicks(w.Text1, typed);
        QCOMPARE(w.Text1->text(), shown);
        QCOMPARE(s.core().options().introSeconds(), seconds);
        QCOMPARE(s.stored(SettingsKeys::Text1), shown);
        const QString said = s.core().messenger().statusText();
        // A note must open the status text. Without one, "intro" must not appear in it at all.
        QVERIFY2(note.isEmpty() ? !said.contains(QStringLiteral("intro")) : said.startsWith(note),
                 qPrintable(said));
        QVERIFY(s.prompts.boxes.isEmpty());
    }

    // The keyboard alone works the window: Enter on a focused button presses it, as Space does,
    // and Tab stops only on controls, never on the frame around them.
    void theKeyboardWorksTheWindow() {
        ProgramFixture s;
        QVERIFY(s.start());
        Form1& w = s.window();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The keypad Enter arrives with `KeypadModifier`, as a real keypad sends it.
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            w.PushButton9->setFocus();
            QTest::keyClick(w.PushButton9, static_cast<Qt::Key>(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // Help shows one box for each press. The record is cleared so the next key is checked
            // on its own.
            QVERIFY(waitFor([&] { return s.prompts.boxes.size() == 1; }, 2000)); // Help's box
            s.prompts.boxes.clear();
        }
        QSet<QWidget*> stops;
        w.ListView1->setFocus();
        // 40 presses are more than the window has stops, so focus wraps around. Every control it
        // lands on must show a caption or carry an accessible name.
        for (int tab = 0; tab < 40; ++tab) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused != nullptr);
            QVERIFY2(!focused->accessibleName().isEmpty() || !focused->property("text").toString().isEmpty(),
                     qPrintable(QStringLiteral("Tab stopped on %1 (%2), which shows nothing")
                                    .arg(focused->metaObject()->className(), focused->objectName())));
            stops.insert(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QVERIFY(stops.contains(w.Text1) && stops.contains(w.PushButton8) && stops.contains(w.OptionsButton));
        // Play on from the keyboard too (stopped, it says so, as its hot key does).
        QVERIFY(stops.contains(w.PlayOnButton));
        w.PlayOnButton->setFocus();
        QTest::keyClick(w.PlayOnButton, Qt::Key_Return);
        // Pressing Play on while stopped shows exactly one message, and nothing else.
        QVERIFY(waitFor(
            [&] { return s.prompts.texts() == QStringList{QStringLiteral("Please start playing first.")}; },
            2000));
    }

    // Only a single chord with Ctrl, Alt or Super (Meta in Qt's text) is accepted. Bare keys,
    // Shift alone, two strokes and an empty sequence are refused.
    void hotKeysNeedCtrlAltOrSuper_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("taken");
        QTest::newRow("Ctrl+Shift+K") << "Ctrl+Shift+K" << true;
        QTest::newRow("Alt+F5") << "Alt+F5" << true;
        QTest::newRow("Super+K") << "Meta+K" << true;
        QTest::newRow("E") << "E" << false;
        QTest::newRow("Shift+E") << "Shift+E" << false;
        QTest::newRow("Esc") << "Esc" << false;
        QTest::newRow("F5") << "F5" << false;
        QTest::newRow("two strokes") << "Ctrl+K, Ctrl+L" << false;
        QTest::newRow("nothing") << "" << false;
    }
    void hotKeysNeedCtrlAltOrSuper() {
        QFETCH(QString, keys);
        QFETCH(bool, taken);
        // `PortableText` reads the names in their untranslated form, such as "Meta" and "Esc".
        QCOMPARE(HotKeyRule::acceptable(QKeySequence::fromString(keys, QKeySequence::PortableText)), taken);
    }

    // Odd paths go through restore, close and restore again unchanged; missing files and blank
    // pieces are dropped, a path that is now a folder and duplicates are kept; folders are kept
    // whether they exist or not.
    void listsSurviveCloseAndRestart() {
        FolderTree tree;
        // Paths with spaces at both ends, list separators, other scripts and a newline, plus one
        // path that is made as a folder.
        const QStringList kept{
            tree.path("with spaces.mp3"),  tree.path("  leading and trailing.mp3  "),
            tree.path("semi;colon.mp3"),   tree.path("pipe|bar.mp3"),
            tree.path("Ünïcødé 曲.mp3"),   tree.path("new\nline.mp3"),
            tree.path("now a folder.mp3"),
        };
        // A trailing slash makes the item a folder, so "now a folder.mp3" and "x;y" are folders.
        QVERIFY(tree.make({"with spaces.mp3", "  leading and trailing.mp3  ", "semi;colon.mp3",
                           "pipe|bar.mp3", "Ünïcødé 曲.mp3", "new\nline.mp3", "now a folder.mp3/", "x;y/"}));
        const QString missing = tree.path("missing.mp3");
        const QStringList folders{QStringLiteral("/does/not/exist/"), tree.folder("x;y"),
                                  QStringLiteral(" /sp/ ")};
        ProgramFixture s;
        // The stored text also holds a blank piece, an empty piece, a missing file and a repeat of
        // the first path.
        s.settings.write(QLatin1String(SettingsKeys::Files),
                         ListFormats::joinFiles({kept[0], QStringLiteral("   "), missing, kept[1], kept[2],
                                                 QString(), kept[3], kept[4], kept[5], kept[6], kept[0]}));
        // The extra " ;" adds a blank folder piece that restoring must drop.
        s.settings.write(QLatin1String(SettingsKeys::ListView3),
                         ListFormats::joinFolders(folders) + QStringLiteral(" ;"));
        // The missing file and the blank pieces are gone, and the repeated first path stays at the
        // end.
        const QStringList expectedFiles = kept + QStringList{kept[0]};
        QVERIFY(s.start());
        QCOMPARE(s.files().entries(), expectedFiles);
        QCOMPARE(s.folders().entries(), folders);
        QVERIFY(s.prompts.boxes.isEmpty());

        // Closing writes both lists back in the same join formats that were read.
        QVERIFY(s.window().close());
        QVERIFY(s.core().isClosing());
        QCOMPARE(s.stored(SettingsKeys::Files), ListFormats::joinFiles(expectedFiles));
        QCOMPARE(s.stored(SettingsKeys::ListView3), ListFormats::joinFolders(folders));
        // Destroying the program and starting again reads the lists from the same settings.
        s.program.reset();
        QVERIFY(s.start());
        QCOMPARE(s.files().entries(), expectedFiles);
        QCOMPARE(s.folders().entries(), folders);
    }

    void closingWithEmptyListsStoresEmptyTexts() {
        FolderTree tree;
        QVERIFY(tree.make({"a.mp3"}));
        ProgramFixture s;
        s.storeSession({tree.path("a.mp3")}, {QStringLiteral("/m/")});
        QVERIFY(s.start());
        QCOMPARE(s.files().count(), 1);
        // Clears the file list, then the folder list, using the buttons captioned "Clear List".
        s.click(s.window().PushButton11);
        s.click(s.window().PushButton10);
        // Waits for any pending work before closing, so the close sees the cleared lists.
        QVERIFY(s.waitIdle());
        QVERIFY(s.window().close());
        // A cleared list is stored as an empty text, which differs from `Absent`.
        QCOMPARE(s.stored(SettingsKeys::Files), QString());
        QCOMPARE(s.stored(SettingsKeys::ListView3), QString());
        s.program.reset();
        QVERIFY(s.start());
        QVERIFY(s.files().isEmpty());
        QVERIFY(s.folders().isEmpty());
    }

    // A close that comes before the stored lists are in ends the program and leaves the stored
    // lists as they were; the next session's close saves its lists.
    void aCloseDuringStartUpKeepsTheStoredLists() {
        FolderTree tree;
        QVERIFY(tree.make({"a.mp3", "F/"}));
        ProgramFixture s;
        s.storeSession({tree.path("a.mp3"), tree.path("gone.mp3")}, {tree.folder("F")});
        const QString storedFiles = s.stored(SettingsKeys::Files);
        const QString storedFolders = s.stored(SettingsKeys::ListView3);
        // Builds the program without starting it, so that `start()` can be called here without its
        // event loop having run.
        QVERIFY(s.build());
        s.program->start();
        // The lists are read on a worker; they come in from the event loop, which has not run yet.
        QVERIFY(!s.core().listsLoaded());
        // The close comes before the worker's lists have been delivered.
        QVERIFY(s.window().close());
        QVERIFY(s.core().isClosing());
        QVERIFY(!s.window().isVisible());
        // Runs the event loop for 200 ms, giving any late delivery a chance. The list must stay
        // empty and the stored texts unchanged.
        QTest::qWait(200);
        QVERIFY(s.files().isEmpty());
        QCOMPARE(s.stored(SettingsKeys::Files), storedFiles);
        QCOMPARE(s.stored(SettingsKeys::ListView3), storedFolders);

        s.program.reset();
        QVERIFY(s.start());
        // gone.mp3 was never made, so it is dropped when the lists are restored.
        QCOMPARE(s.files().entries(), QStringList{tree.path("a.mp3")});
        QVERIFY(s.window().close());
        // This close saves only the surviving file. The folder text comes out the same as it was
        // stored.
        QCOMPARE(s.stored(SettingsKeys::Files), ListFormats::joinFiles({tree.path("a.mp3")}));
        QCOMPARE(s.stored(SettingsKeys::ListView3), storedFolders);
        QVERIFY(s.prompts.boxes.isEmpty());
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
