// The window's presentation: the skin and its recolouring, the pointer feedback, the pointer
// files with their hot spots, the help message and the shipped sample files, on the real
// window with real application folders.

#include "core/apperror.h"
#include "core/samples/textscrambling.h"
#include "support/foldertree.h"
#include "support/programfixture.h"
#include "support/stalledfolder.h"
#include "ui/cursorfile.h"
#include "ui/skin.h"
#include "ui/skinframework.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace Brindlecue;
using Testing::FolderTree;
using Testing::ProgramFixture;
using Testing::StalledFolder;

namespace {

// The built program's folder, with the shipped files copied beside it.
const QString ProgramFolder = QStringLiteral(BRINDLECUE_PROGRAM_FOLDER);

// Creates the parent folders first, so a nested path such as x/o.cjs can be written straight into
// a fresh temporary folder; a file that cannot be opened is recorded as a test failure naming the
// path.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// Gives an empty byte array when the file cannot be opened, so callers see empty contents rather
// than an error: the "ID3" check then fails, and a missing shipped HAND-M.CUR turns the cut-short
// rows below into empty content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The controls a skin gives the button-face colour.
QList<const QWidget*> recolouredControls(const Form1& form) {
    // These seven are the controls compared against the button colour when a skin is present, and
    // against white when none is.
    return {form.Frame1, form.Frame3, form.Frame4, form.Label2, form.Label3, form.Option1, form.Option2};
}

// The Window role is where the skin puts the button-face colour, so this value tells whether a
// control was recoloured.
QColor background(const QWidget* widget) {
    return widget->palette().color(QPalette::Window);
}

// The program with its window shown, started from an application folder.
struct Session : ProgramFixture {
    // Also waits until the window is exposed, so grab(), mouse moves and cursor queries act on a
    // mapped window; false if either step fails.
    bool startShown(const QString& applicationFolder) {
        return start(applicationFolder) && QTest::qWaitForWindowExposed(&window());
    }
    // A point on the window's own background, between the two columns of controls.
    QPoint backgroundPoint() { return {window().Frame1->x() - 4, window().Frame1->height() + 20}; }
};

} // namespace

class TestPresentation : public QObject {
    Q_OBJECT

private slots:
    // One row writes the skin file into the application folder and the other leaves the folder
    // empty, so the same checks cover both outcomes.
    void skinRecoloursOnlyWhenItsFileIsThere_data() {
        QTest::addColumn<bool>("withSkin");
        QTest::newRow("with x/o.cjs") << true;
        QTest::newRow("without") << false;
    }
    void skinRecoloursOnlyWhenItsFileIsThere() {
        QFETCH(bool, withSkin);
        const QTemporaryDir folder;
        const QByteArray sheet = "QPushButton { border-radius: 4px; }\n";
        if (withSkin) {
            writeFile(folder.filePath(QStringLiteral("x/o.cjs")), sheet);
        }
        Session s;
        QVERIFY(s.start(folder.path()));
        const Form1& w = s.window();
        // With a skin, each recoloured control takes the application palette's Button colour;
        // without one, it stays white.
        const QColor expected =
            withSkin ? QGuiApplication::palette().color(QPalette::Button) : QColor(Qt::white);
        for (const QWidget* control : recolouredControls(w)) {
            QCOMPARE(background(control), expected);
        }
        // The lists, the slider and the text box keep their own look.
        for (const QWidget* control :
             std::initializer_list<const QWidget*>{w.Slider1, w.Text1, w.ListView1, w.ListView3}) {
            // WA_SetPalette unset means no palette was set on the control itself, so it keeps
            // inheriting its own look.
            QVERIFY(!control->testAttribute(Qt::WA_SetPalette));
        }
        // The window gets a palette of its own and the sheet's exact text only when the file
        // exists; this sheet has no url() to rewrite, so the text is unchanged.
        QCOMPARE(w.testAttribute(Qt::WA_SetPalette), withSkin);
        QCOMPARE(w.styleSheet(), withSkin ? QString::fromUtf8(sheet) : QString());
        QVERIFY(s.prompts.boxes.isEmpty());
    }

    void skinUrlsPointIntoTheSkinsFolder_data() {
        // SKIN and RES are placeholders, replaced in the test by the temporary folders' paths,
        // which exist only at run time.
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("fromResourceFolder");
        QTest::addColumn<QString>("expected");
        // Relative references resolve against the skin's folder, or against the resource folder
        // when one is given; quotes and spaces are dropped and the path is re-quoted, while
        // absolute and ":/" paths are left as written.
        QTest::newRow("relative, skin's folder")
            << "url(images/knob.png)" << false << "url(\"SKIN/images/knob.png\")";
        QTest::newRow("quoted, resource folder") << "url( 'knob.png' )" << true << "url(\"RES/knob.png\")";
        QTest::newRow("absolute stays") << "url(/usr/share/knob.png)" << false << "url(/usr/share/knob.png)";
        QTest::newRow("Qt resource stays") << "url(:/knob.png)" << false << "url(:/knob.png)";
    }
    void skinUrlsPointIntoTheSkinsFolder() {
        QFETCH(QString, reference);
        QFETCH(bool, fromResourceFolder);
        QFETCH(QString, expected);
        const QTemporaryDir skinFolder;
        const QTemporaryDir resources;
        const QString path = skinFolder.filePath(QStringLiteral("o.cjs"));
        writeFile(path, QStringLiteral("QSlider::handle { image: %1; }").arg(reference).toUtf8());
        SkinFramework framework;
        // An empty resource folder makes relative references resolve against the skin's own
        // folder.
        framework.LoadSkin(path, fromResourceFolder ? resources.path() : QString());
        // For example, url("SKIN/images/knob.png") becomes url("<skinFolder>/images/knob.png").
        expected.replace(QStringLiteral("SKIN"), skinFolder.path())
            .replace(QStringLiteral("RES"), resources.path());
        QCOMPARE(framework.styleSheet(), QStringLiteral("QSlider::handle { image: %1; }").arg(expected));
    }

    // The skin as the program puts it on (x/o.cjs in its folder): the window's controls wear
    // it, and so do the dialogs opened over the window.
    void theSkinReachesTheWindowAndItsDialogs() {
        const QTemporaryDir folder;
        // Skin::filePath gives the path the program reads its skin from, so the sheet is found as
        // it would be in a real application folder.
        writeFile(Skin::filePath(folder.path()), "QPushButton { color: red; }");
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("on the window"), &window);
        // The dialog is a child of the window, so its button should take the sheet that
        // Skin::apply puts on the window.
        auto* dialog = new QDialog(&window);
        auto* dialogButton = new QPushButton(QStringLiteral("in a dialog"), dialog);
        Skin::apply(window, folder.path());
        for (QPushButton* control : {button, dialogButton}) {
            // Polishing applies the style sheet now; without it the palette could still hold the
            // default colour when read.
            control->ensurePolished();
            QCOMPARE(control->palette().color(QPalette::ButtonText), QColor(Qt::red));
        }
    }

    void shippedFilesAreFoundAndRead() {
        // The shipped skin parses without a word from Qt's style sheet reader.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        Session s;
        QVERIFY(s.startShown(ProgramFolder));
        Form1& w = s.window();
        QVERIFY(!w.grab().isNull());
        QVERIFY(s.prompts.boxes.isEmpty());
        QVERIFY(w.styleSheet().contains(QStringLiteral("QPushButton")));
        for (const QWidget* control : recolouredControls(w)) {
            QCOMPARE(background(control), QGuiApplication::palette().color(QPalette::Button));
        }
        // Over a button the window shows the hand of HAND-M.CUR, held at its finger tip.
        QTest::mouseMove(&w, s.backgroundPoint());
        QTest::mouseMove(w.PushButton9);
        QCOMPARE(w.MousePointer(), Form1::CustomPointer);
        QCOMPARE(w.cursor().shape(), Qt::BitmapCursor);
        // The hot spot (11, 2) comes from the cursor file, not from the system's hand.
        QCOMPARE(w.cursor().hotSpot(), QPoint(11, 2));

        // The Snapshot setting holds scrambled text; unscrambled with SampleKey, it is a
        // '|'-separated list of sample paths.
        const QStringList recorded =
            UnscrambleText(s.settings.read(QLatin1String(SettingsKeys::Snapshot), QString()),
                           QLatin1String(SampleKey))
                .split(QLatin1Char('|'));
        QVERIFY2(recorded.size() >= 3, qPrintable(recorded.join(QLatin1Char('\n'))));
        for (const QString& path : recorded) {
            QVERIFY2(path.startsWith(ProgramFolder + QStringLiteral("/Samples/")) &&
                         path.endsWith(QStringLiteral(".mp3")),
                     qPrintable(path));
            // Each recorded sample must exist and begin with an ID3 tag header.
            QVERIFY2(readFile(path).startsWith("ID3"), qPrintable(path));
        }
    }

    void pointerFilesKeepTheirHotSpots_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("hotSpot");
        QTest::newRow("hand cursor: the finger tip") << "HAND-M.CUR" << QPoint(11, 2);
        QTest::newRow("drag icon: its centre") << "drag.ico" << QPoint(16, 16);
    }
    void pointerFilesKeepTheirHotSpots() {
        QFETCH(QString, name);
        QFETCH(QPoint, hotSpot);
        // Both shipped pointer files are read from the program folder and must be 32 by 32 pixels.
        const QCursor cursor = CursorFile::read(ProgramFolder + QLatin1Char('/') + name);
        QCOMPARE(cursor.hotSpot(), hotSpot);
        QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
        // The hot spot sits on the picture, not on a transparent pixel beside it.
        QVERIFY(qAlpha(cursor.pixmap().toImage().pixel(hotSpot)) > 0);
    }

    void damagedPointerFileIsReportedAndStartUpGoesOn_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("not a cursor at all, just some words");
        // The cut rows keep only the first 12 or 40 bytes of the shipped hand cursor.
        QTest::newRow("header cut short") << readFile(ProgramFolder + QStringLiteral("/HAND-M.CUR")).left(12);
        QTest::newRow("picture cut off") << readFile(ProgramFolder + QStringLiteral("/HAND-M.CUR")).left(40);
        QTest::newRow("unknown type") << QByteArray::fromHex("000003000100") + QByteArray(16, '\0');
    }
    void damagedPointerFileIsReportedAndStartUpGoesOn() {
        QFETCH(QByteArray, content);
        const QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("HAND-M.CUR")), content);
        // Each damaged file must make CursorFile::read throw AppError before the program itself is
        // started on it.
        QVERIFY_THROWS_EXCEPTION(AppError, CursorFile::read(folder.filePath(QStringLiteral("HAND-M.CUR"))));

        Session s;
        QVERIFY(s.startShown(folder.path()));
        // Start-up shows exactly one message box naming the file and where in the form's load it
        // failed, and Text1 still gets its stored "10", so loading went on past the error.
        QCOMPARE(s.prompts.boxes.size(), 1);
        const QString text = s.prompts.boxes[0].text;
        QVERIFY2(text.contains(QStringLiteral("HAND-M.CUR")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("in Cuereel2021/08/31.Form1.Form_Load at line 106")),
                 qPrintable(text));
        QCOMPARE(s.window().Text1->text(), QStringLiteral("10"));
        // Without the picture, the system's pointing hand.
        QTest::mouseMove(&s.window(), s.backgroundPoint());
        QTest::mouseMove(s.window().PushButton9);
        QCOMPARE(s.window().MousePointer(), Form1::CustomPointer);
        // With no picture the custom pointer falls back to the system's pointing hand.
        QCOMPARE(s.window().cursor().shape(), Qt::PointingHandCursor);
    }

    void pointerTurnsToHandOverButtonsAndBackToTheArrow() {
        Session s;
        // A folder that does not exist holds no cursor file, so every button shows the system's
        // pointing hand.
        QVERIFY(s.startShown(QStringLiteral("/nonexistent-app-folder")));
        Form1& form = s.window();
        const QPoint backgroundPoint = s.backgroundPoint();
        // Nothing but the surface the controls sit on.
        QCOMPARE(form.childAt(backgroundPoint), form.surface());

        // Each button sets the custom pointer, and the move back to the background resets it to 0
        // and the arrow, so the next button is entered from outside.
        for (QPushButton* button : form.findChildren<QPushButton*>()) {
            QTest::mouseMove(button);
            QVERIFY2(form.MousePointer() == Form1::CustomPointer, qPrintable(button->objectName()));
            QCOMPARE(form.cursor().shape(), Qt::PointingHandCursor);
            QTest::mouseMove(&form, backgroundPoint);
            QCOMPARE(form.MousePointer(), 0);
            QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        }
        // The lists and the frames set the arrow too.
        QTest::mouseMove(form.PushButton9);
        QTest::mouseMove(form.ListView1->viewport());
        QCOMPARE(form.MousePointer(), 0);
        QTest::mouseMove(form.PushButton9);
        QTest::mouseMove(form.Frame3, QPoint(form.Frame3->width() / 2, 8));
        QCOMPARE(form.MousePointer(), 0);
    }

    // While a scan runs the window shows the busy pointer, and moves over the controls leave it.
    // The scan is held in a folder whose listing hangs until the moves are made.
    void theBusyPointerIsNeverReplaced() {
        FolderTree tree;
        QVERIFY(tree.make({"Library/a.mp3", "Library/b.mp3"}));
        // The stalled folder's listing hangs until release() is called; without root it cannot be
        // mounted and the test is skipped.
        StalledFolder stalled(tree.path("Library/stalled"));
        if (!stalled.available()) {
            QSKIP("needs root to mount a folder whose listing hangs (CI runs as root)");
        }
        Session s;
        QVERIFY(s.startShown(QStringLiteral("/nonexistent-app-folder")));
        Form1& form = s.window();
        // The queued answer is returned by the folder dialog that PushButton2 opens, so no user is
        // needed.
        s.prompts.folderAnswers.enqueue(tree.path("Library"));
        s.click(form.PushButton2); // Add All MP3 File(s) In Folder
        QVERIFY(form.isBusy());
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
        // held() above zero shows the scan has reached the stalled folder and is blocked, so the
        // busy state lasts through the moves.
        QVERIFY(Testing::waitFor([&] { return stalled.held() > 0; }, 10000));
        // Button, background, button: each move would change the pointer if the busy pointer did
        // not hold.
        QTest::mouseMove(form.PushButton3);
        QTest::mouseMove(&form, s.backgroundPoint());
        QTest::mouseMove(form.PushButton3);
        QVERIFY(form.isBusy());
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
        stalled.release();
        QVERIFY(Testing::waitFor([&] { return !form.isBusy(); }, 30000));
        // Only the two files come through; the stalled folder adds none.
        QCOMPARE(s.files().entries(), QStringList({tree.path("Library/a.mp3"), tree.path("Library/b.mp3")}));
        // The next move sets the pointer of the control under it again.
        QTest::mouseMove(&form, s.backgroundPoint());
        QTest::mouseMove(form.PushButton3);
        QCOMPARE(form.MousePointer(), Form1::CustomPointer);
        QCOMPARE(form.cursor().shape(), Qt::PointingHandCursor);
    }

    // The settings files are compared byte for byte, as base64 text, before and after two clicks
    // on the help button.
    void helpSaysWhereToAskAndChangesNothing() {
        FolderTree tree;
        QVERIFY(tree.make({"a.mp3"}));
        Session s;
        s.storeSession({tree.path("a.mp3")});
        QVERIFY(s.start());
        QStringList filesBefore;
        for (const QString& file : s.settings.files()) {
            filesBefore.append(QString::fromLatin1(readFile(file).toBase64()));
        }
        s.click(s.window().PushButton9);
        s.click(s.window().PushButton9);
        // Each click opens its own box with the program's title, the contact text and no icon.
        QCOMPARE(s.prompts.boxes.size(), 2);
        for (const auto& box : s.prompts.boxes) {
            QCOMPARE(box.title, QStringLiteral("Brindlecue"));
            QCOMPARE(box.text, QStringLiteral("Questions? Please contact Team Tarnwick at "
                                              "https://www.brindlecue.example/contact"));
            QCOMPARE(box.icon, Prompts::Icon::None);
        }
        QCOMPARE(s.files().entries(), QStringList{tree.path("a.mp3")});
        QVERIFY(!s.core().isBusy());
        QStringList filesAfter;
        for (const QString& file : s.settings.files()) {
            filesAfter.append(QString::fromLatin1(readFile(file).toBase64()));
        }
        QCOMPARE(filesAfter, filesBefore);
    }
};

// QTEST_MAIN creates the application object the widgets and cursors need.
QTEST_MAIN(TestPresentation)
#include "tst_presentation.moc"
