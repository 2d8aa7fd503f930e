// The main window from start-up to close, with real settings files and real folders.

#include "app/form1.h"
#include "core/settingsstore.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/listformats.h"
#include "support/formwindow.h"
#include "support/recordingprompts.h"
#include "support/recordingurlopener.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "playlist/entrylistview.h"

#include <memory>

using namespace Brindlecue;
using Testing::RecordingPrompts;
using Testing::RecordingUrlOpener;

namespace {

using Window = Testing::FormWindow;

void write(const char* key, const QString& text) {
    SettingsStore().write(QLatin1String(key), text);
}

void touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(SettingsStore::defaultFilePath()); }

    void firstStartShowsTheDefaults() {
        Window w;
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Brindlecue"));
        QCOMPARE(w.form->width(), 1064);
        QVERIFY(w.form->height() >= 334);
        QVERIFY(w.form->Option1->isChecked());
        QVERIFY(!w.form->Option2->isChecked());
        QCOMPARE(w.form->Slider1->value(), 50);
        QCOMPARE(w.form->Frame3->title(), QStringLiteral("Volume Level = 50"));
        QCOMPARE(w.form->Text1->text(), QStringLiteral("10"));
        QCOMPARE(w.form->ListView1->count(), 0);
        QCOMPARE(w.form->ListView3->count(), 0);
        QCOMPARE(w.form->ListView1->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("MP3 File(s)"));
        QCOMPARE(w.form->ListView3->columnCount(), 2);
        QCOMPARE(w.form->ListView3View->header()->sectionSize(0), 453);
        QCOMPARE(w.form->ListView3View->header()->sectionSize(1), 1);
        QVERIFY(w.form->KeepSelection);
        QVERIFY(w.form->Timer1->isActive());
        QCOMPARE(w.form->Timer1->interval(), 10);
        QVERIFY(w.prompts.boxes.isEmpty());
        // The handlers run by start-up store the options and the intro length again; the volume is not
        // stored.
        QCOMPARE(w.stored(SettingsKeys::Option1), QStringLiteral("1"));
        QCOMPARE(w.stored(SettingsKeys::Option2), QStringLiteral("0"));
        QCOMPARE(w.stored(SettingsKeys::Text1), QStringLiteral("10"));
        QCOMPARE(w.stored(SettingsKeys::VolumeLevel), QStringLiteral("<absent>"));
    }

    void storedOptionsAndVolume_data() {
        QTest::addColumn<QString>("option1");
        QTest::addColumn<QString>("option2");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<bool>("randomly");
        QTest::addColumn<bool>("inOrder");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("reportedStep");
        QTest::newRow("in order, 73.5") << "0"
                                        << "1"
                                        << "73.5" << false << true << 74 << 0;
        QTest::newRow("random, 72.5") << "1"
                                      << "0"
                                      << "72.5" << true << false << 72 << 0;
        QTest::newRow("volume without a number") << "1"
                                                 << "0"
                                                 << "abc" << true << false << 0 << 0;
        QTest::newRow("Option1 not a number, Option2 set") << "abc"
                                                           << "1"
                                                           << "50" << false << true << 50 << 172;
        QTest::newRow("Option1 not a number, neither set") << "abc"
                                                           << "0"
                                                           << "50" << false << false << 50 << 172;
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
        write(SettingsKeys::Option1, option1);
        write(SettingsKeys::Option2, option2);
        write(SettingsKeys::VolumeLevel, volume);

        Window w;
        QCOMPARE(w.form->Option1->isChecked(), randomly);
        QCOMPARE(w.form->Option2->isChecked(), inOrder);
        QCOMPARE(w.form->Slider1->value(), slider);
        QCOMPARE(w.form->Frame3->title(), QStringLiteral("Volume Level = %1").arg(slider));
        QCOMPARE(w.form->Text1->text(), QStringLiteral("10"));
        if (reportedStep == 0) {
            QVERIFY(w.prompts.boxes.isEmpty());
            return;
        }
        QCOMPARE(w.prompts.boxes.size(), 1);
        QCOMPARE(w.prompts.boxes[0].title, QStringLiteral("Application Error"));
        const QString text = w.prompts.boxes[0].text;
        QVERIFY(text.startsWith(QStringLiteral("Type mismatch")));
        QVERIFY(text.endsWith(
            QStringLiteral("\r\nin Cuereel2021/08/31.Form1.Form_Load at line %1\r\r"
                           "Please email screenshot of this message to support@brindlecue.example")
                .arg(reportedStep)));
    }

    void userChangesAreStoredAtOnce() {
        Window w;
        w.form->Option2->click();
        QCOMPARE(w.stored(SettingsKeys::Option1), QStringLiteral("0"));
        QCOMPARE(w.stored(SettingsKeys::Option2), QStringLiteral("1"));
        w.form->Slider1->setValue(37);
        QCOMPARE(w.stored(SettingsKeys::VolumeLevel), QStringLiteral("37"));
        QCOMPARE(w.form->Frame3->title(), QStringLiteral("Volume Level = 37"));
        w.form->Text1->setText(QStringLiteral("1x"));
        QCOMPARE(w.stored(SettingsKeys::Text1), QStringLiteral("1x"));
    }

    // Odd paths go through restore, close and restore again unchanged; missing files
    // and blank pieces are dropped, a path that is now a folder and duplicates are kept.
    void listsSurviveCloseAndRestart() {
        QTemporaryDir dir;
        const QStringList kept{
            dir.filePath(QStringLiteral("with spaces.mp3")),
            dir.filePath(QStringLiteral("  leading and trailing.mp3  ")),
            dir.filePath(QStringLiteral("semi;colon.mp3")),
            dir.filePath(QStringLiteral("pipe|bar.mp3")),
            dir.filePath(QStringLiteral("Ünïcødé 曲.mp3")),
            dir.filePath(QStringLiteral("new\nline.mp3")),
            dir.filePath(QStringLiteral("now a folder.mp3")),
        };
        for (const QString& path : kept.first(6)) {
            touch(path);
        }
        QVERIFY(QDir().mkpath(kept.last()));
        const QString missing = dir.filePath(QStringLiteral("missing.mp3"));
        const QString storedFiles =
            ListFormats::joinFiles({kept[0], QStringLiteral("   "), missing, kept[1], kept[2], QString(),
                                    kept[3], kept[4], kept[5], kept[6], kept[0]});
        write(SettingsKeys::Files, storedFiles);
        const QString folderWithSemicolon = dir.filePath(QStringLiteral("x;y")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folderWithSemicolon));
        const QStringList folders{QStringLiteral("/does/not/exist/"), folderWithSemicolon,
                                  QStringLiteral(" /sp/ ")};
        write(SettingsKeys::ListView3, ListFormats::joinFolders(folders) + QStringLiteral(" ;"));

        const QStringList expectedFiles = kept + QStringList{kept[0]};
        {
            Window w;
            QCOMPARE(w.form->ListView1->entries(), expectedFiles);
            QCOMPARE(w.form->ListView3->entries(), folders);
            QVERIFY(w.prompts.boxes.isEmpty());
            w.form->close();
        }
        QCOMPARE(SettingsStore().read(QLatin1String(SettingsKeys::Files), QString()),
                 ListFormats::joinFiles(expectedFiles));
        QCOMPARE(SettingsStore().read(QLatin1String(SettingsKeys::ListView3), QString()),
                 ListFormats::joinFolders(folders));
        Window again;
        QCOMPARE(again.form->ListView1->entries(), expectedFiles);
        QCOMPARE(again.form->ListView3->entries(), folders);
    }

    void closingWithEmptyListsStoresEmptyTexts() {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("a.mp3")));
        write(SettingsKeys::Files, ListFormats::joinFiles({dir.filePath(QStringLiteral("a.mp3"))}));
        write(SettingsKeys::ListView3, QStringLiteral("/m/;"));
        {
            Window w;
            QCOMPARE(w.form->ListView1->count(), 1);
            w.form->ListView1->clear();
            w.form->ListView3->clear();
            QVERIFY(w.form->close());
            QVERIFY(!w.form->Timer1->isActive());
        }
        QCOMPARE(SettingsStore().read(QLatin1String(SettingsKeys::Files), QStringLiteral("<absent>")),
                 QString());
        QCOMPARE(SettingsStore().read(QLatin1String(SettingsKeys::ListView3), QStringLiteral("<absent>")),
                 QString());
        Window again;
        QCOMPARE(again.form->ListView1->count(), 0);
        QCOMPARE(again.form->ListView3->count(), 0);
    }

    void closeRunsPendingEventsBeforeSaving() {
        Window w;
        QTimer::singleShot(0, w.form.get(),
                           [&w] { w.form->ListView1->add(QStringLiteral("/added/late.mp3")); });
        QVERIFY(w.form->close());
        QCOMPARE(SettingsStore().read(QLatin1String(SettingsKeys::Files), QString()),
                 QStringLiteral("/added/late.mp3||MySeparator12||"));
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
