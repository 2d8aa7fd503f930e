// The window's presentation: the skin and its recolouring, the pointer feedback, the pointer
// files with their hot spots, the help message and the sample-files button, on real windows
// with real application folders.

#include "core/apperror.h"
#include "app/form1.h"
#include "core/settingsstore.h"
#include "core/lists/entrylistmodel.h"
#include "playlist/entrylistview.h"
#include "support/recordingprompts.h"
#include "support/recordingurlopener.h"
#include "ui/cursorfile.h"
#include "ui/skinframework.h"
#include "core/samples/textscrambling.h"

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

#include <memory>

using namespace Brindlecue;
using Testing::RecordingPrompts;
using Testing::RecordingUrlOpener;

namespace {

// The built program's folder, with the shipped files copied beside it.
const QString ProgramFolder = QStringLiteral(BRINDLECUE_PROGRAM_FOLDER);

struct Window {
    RecordingPrompts prompts;
    RecordingUrlOpener opener;
    SettingsStore settings;
    std::unique_ptr<Form1> form;

    explicit Window(const QString& applicationFolder) {
        form = std::make_unique<Form1>(
            Form1::Services{prompts, opener, settings, [] { return 0.5; }, applicationFolder});
        form->Form_Load();
    }
};

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The controls a skin gives the button-face colour.
QList<const QWidget*> recolouredControls(const Form1& form) {
    return {form.Frame1, form.Frame3, form.Frame4, form.Label2, form.Label3, form.Option1, form.Option2};
}

QColor background(const QWidget* widget) {
    return widget->palette().color(QPalette::Window);
}

} // namespace

class TestPresentation : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(SettingsStore::defaultFilePath()); }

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
        const Window w(folder.path());
        const QColor expected =
            withSkin ? QGuiApplication::palette().color(QPalette::Button) : QColor(Qt::white);
        for (const QWidget* control : recolouredControls(*w.form)) {
            QCOMPARE(background(control), expected);
        }
        // The lists, the slider and the text box keep their own look.
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 w.form->Slider1, w.form->Text1, w.form->ListView1View, w.form->ListView3View}) {
            QVERIFY(!control->testAttribute(Qt::WA_SetPalette));
        }
        QCOMPARE(w.form->testAttribute(Qt::WA_SetPalette), withSkin);
        QCOMPARE(w.form->styleSheet(), withSkin ? QString::fromUtf8(sheet) : QString());
        QVERIFY(w.prompts.boxes.isEmpty());
    }

    void skinUrlsPointIntoTheSkinsFolder_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("fromResourceFolder");
        QTest::addColumn<QString>("expected");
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
        framework.LoadSkin(path, fromResourceFolder ? resources.path() : QString());
        expected.replace(QStringLiteral("SKIN"), skinFolder.path())
            .replace(QStringLiteral("RES"), resources.path());
        QCOMPARE(framework.styleSheet(), QStringLiteral("QSlider::handle { image: %1; }").arg(expected));
    }

    void skinGoesWhereItsSwitchesSay_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("skinDialogs");
        QTest::newRow("window and its dialogs") << true << true;
        QTest::newRow("the window's controls only") << true << false;
        QTest::newRow("switched off") << false << true;
    }
    void skinGoesWhereItsSwitchesSay() {
        QFETCH(bool, enabled);
        QFETCH(bool, skinDialogs);
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("o.cjs"));
        writeFile(path, "QPushButton { color: red; }");
        QWidget window;
        auto* button = new QPushButton(&window);
        auto* dialog = new QWidget(&window, Qt::Dialog);

        SkinFramework framework;
        framework.LoadSkin(path, QString());
        framework.setEnabled(enabled);
        framework.setSkinDialogs(skinDialogs);
        framework.ApplyWindow(window);
        const QString sheet = QStringLiteral("QPushButton { color: red; }");
        QCOMPARE(window.styleSheet(), enabled && skinDialogs ? sheet : QString());
        QCOMPARE(button->styleSheet(), enabled && !skinDialogs ? sheet : QString());
        QCOMPARE(dialog->styleSheet(), QString());
    }

    void shippedFilesAreFoundAndRead() {
        // The shipped skin parses without a word from Qt's style sheet reader.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        Window w(ProgramFolder);
        w.form->show();
        QVERIFY(!w.form->grab().isNull());
        QVERIFY(w.prompts.boxes.isEmpty());
        QVERIFY(w.form->styleSheet().contains(QStringLiteral("QPushButton")));
        for (const QWidget* control : recolouredControls(*w.form)) {
            QCOMPARE(background(control), QGuiApplication::palette().color(QPalette::Button));
        }

        QVERIFY(w.form->customPointer.has_value());
        QCOMPARE(w.form->customPointer->hotSpot(), QPoint(11, 2));

        const QStringList recorded =
            UnscrambleText(w.settings.read(QLatin1String(SettingsKeys::Snapshot), QString()),
                           QLatin1String(SampleKey))
                .split(QLatin1Char('|'));
        QVERIFY2(recorded.size() >= 3, qPrintable(recorded.join(QLatin1Char('\n'))));
        for (const QString& path : recorded) {
            QVERIFY2(path.startsWith(ProgramFolder + QStringLiteral("/Samples/")) &&
                         path.endsWith(QStringLiteral(".mp3")),
                     qPrintable(path));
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
        const QCursor cursor = CursorFile::read(ProgramFolder + QLatin1Char('/') + name);
        QCOMPARE(cursor.hotSpot(), hotSpot);
        QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
        // The hot spot sits on the picture, not on a transparent pixel beside it.
        QVERIFY(qAlpha(cursor.pixmap().toImage().pixel(hotSpot)) > 0);
    }

    void damagedPointerFileIsReportedAndStartUpGoesOn_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("not a cursor at all, just some words");
        QTest::newRow("header cut short") << readFile(ProgramFolder + QStringLiteral("/HAND-M.CUR")).left(12);
        QTest::newRow("picture cut off") << readFile(ProgramFolder + QStringLiteral("/HAND-M.CUR")).left(40);
        QTest::newRow("unknown type") << QByteArray::fromHex("000003000100") + QByteArray(16, '\0');
    }
    void damagedPointerFileIsReportedAndStartUpGoesOn() {
        QFETCH(QByteArray, content);
        const QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("HAND-M.CUR")), content);
        QVERIFY_THROWS_EXCEPTION(AppError, CursorFile::read(folder.filePath(QStringLiteral("HAND-M.CUR"))));

        Window w(folder.path());
        QCOMPARE(w.prompts.boxes.size(), 1);
        const QString text = w.prompts.boxes[0].text;
        QVERIFY2(text.contains(QStringLiteral("HAND-M.CUR")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("in Cuereel2021/08/31.Form1.Form_Load at line 106")),
                 qPrintable(text));
        QVERIFY(!w.form->customPointer.has_value());
        QCOMPARE(w.form->Text1->text(), QStringLiteral("10"));
    }

    void pointerTurnsToHandOverButtonsButNeverReplacesBusy() {
        Window w(QStringLiteral("/nonexistent-app-folder"));
        Form1& form = *w.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Between the two columns of controls: the window's own background.
        const QPoint backgroundPoint(form.Frame1->x() - 4, form.Frame1->height() + 20);
        QCOMPARE(form.childAt(backgroundPoint), nullptr);

        for (QPushButton* button : form.findChildren<QPushButton*>()) {
            QTest::mouseMove(button);
            QVERIFY2(form.MousePointer() == Form1::CustomPointer, qPrintable(button->objectName()));
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QTest::mouseMove(&form, backgroundPoint);
            QCOMPARE(form.MousePointer(), 0);
        }
        QTest::mouseMove(form.PushButton9);
        QTest::mouseMove(form.ListView1View->viewport());
        QCOMPARE(form.MousePointer(), 0);
        QTest::mouseMove(form.PushButton9);
        QTest::mouseMove(form.Frame3, QPoint(form.Frame3->width() / 2, 8));
        QCOMPARE(form.MousePointer(), 0);

        form.setMousePointer(Form1::BusyPointer);
        QTest::mouseMove(form.PushButton3);
        QCOMPARE(form.MousePointer(), Form1::BusyPointer);
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
        QTest::mouseMove(&form, backgroundPoint);
        QCOMPARE(form.MousePointer(), Form1::BusyPointer);
    }

    void helpSaysWhereToAskAndChangesNothing() {
        Window w(QStringLiteral("/nonexistent-app-folder"));
        w.form->ListView1->add(QStringLiteral("/music/a.mp3"));
        const QByteArray settingsBefore = readFile(w.settings.filePath());
        w.form->PushButton9->click();
        w.form->PushButton9->click();
        QCOMPARE(w.prompts.boxes.size(), 2);
        for (const auto& box : w.prompts.boxes) {
            QCOMPARE(box.title, QStringLiteral("Brindlecue"));
            QCOMPARE(box.text, QStringLiteral("Questions? Please contact Team Tarnwick at "
                                              "https://www.brindlecue.example/contact"));
            QCOMPARE(box.icon, Prompts::Icon::None);
        }
        QCOMPARE(w.form->ListView1->entries(), QStringList{QStringLiteral("/music/a.mp3")});
        QCOMPARE(readFile(w.settings.filePath()), settingsBefore);
        QVERIFY(w.opener.opened.isEmpty());
    }

    void loadSampleButtonAddsTheRecordedFiles_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("as recorded at the first start") << false;
        QTest::newRow("damaged record") << true;
    }
    void loadSampleButtonAddsTheRecordedFiles() {
        QFETCH(bool, damaged);
        const QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("Samples/a.mp3")), "ID3");
        writeFile(folder.filePath(QStringLiteral("Samples/b.mp3")), "ID3");
        Window w(folder.path());
        if (damaged) {
            w.settings.write(QLatin1String(SettingsKeys::Snapshot), QStringLiteral("\u2603"));
        }
        w.form->PushButton3->click();
        if (damaged) {
            QCOMPARE(w.form->ListView1->count(), 0);
            QCOMPARE(w.prompts.boxes.size(), 1);
            QCOMPARE(w.prompts.boxes[0].title, QStringLiteral("Application Error"));
            QVERIFY(w.prompts.boxes[0].text.contains(
                QStringLiteral("in Cuereel2021/08/31.Form1.PushButton3_Click at line 100")));
            return;
        }
        QCOMPARE(w.form->ListView1->entries(),
                 QStringList({folder.filePath(QStringLiteral("Samples/a.mp3")),
                              folder.filePath(QStringLiteral("Samples/b.mp3"))}));
        QCOMPARE(w.prompts.boxes.size(), 1);
        QCOMPARE(w.prompts.boxes[0].icon, Prompts::Icon::Question);
    }
};

QTEST_MAIN(TestPresentation)
#include "tst_presentation.moc"
