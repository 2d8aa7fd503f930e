/*
 * Runs the main window's load as numbered steps under one ReportingOperation on the
 * "Form1"/"Form_Load" path, working directly on the window's widgets. Later steps use what earlier
 * ones set up. The columns exist before the lists are restored into the views. The player is
 * created at 128, before the volume is applied at 180. The slider holds the stored volume before
 * 178 builds the frame caption from it.
 */
#include "startup.h"

#include "core/applicationtitle.h"
#include "core/conversions.h"
#include "app/form1.h"
#include "core/homepage.h"
#include "core/reportingoperation.h"
#include "core/settingsstore.h"
#include "core/audition/playbacksettings.h"
#include "playback/transport.h"
#include "core/lists/entrylistmodel.h"
#include "playlist/entrylistview.h"
#include "core/lists/pathtests.h"
#include "core/lists/playlistpersistence.h"
#include "ui/cursorfile.h"
#include "core/samples/samplefiles.h"
#include "ui/skin.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

namespace Brindlecue::Startup {

namespace {

// The parts are joined with a single '/', so a folder that already ends in '/' gives a doubled
// separator in the path.
QString inApplicationFolder(const Form1& form, const QString& name) {
    return form.services().applicationFolder + QLatin1Char('/') + name;
}

} // namespace

void run(Form1& form) {
    ReportingOperation op(form.errorReport(),
                          ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("Form_Load")));
    SettingsStore& settings = form.services().settings;

    op.step(100, [&] { Skin::apply(form, form.services().applicationFolder); });
    op.step(102, [&] {
        form.setWindowTitle(QLatin1String(ProductName));
        const QString icon = inApplicationFolder(form, QStringLiteral("brindlecue.png"));
        // The icon is optional: without the file the window keeps its default icon.
        if (PathTests::PathExists(icon)) {
            form.setWindowIcon(QIcon(icon));
        }
        QGuiApplication::setApplicationDisplayName(applicationTitle(QLatin1String(ProductName)));
    });
    const QString handPointer = inApplicationFolder(form, QStringLiteral("HAND-M.CUR"));
    // The pointer file is read only when it exists; otherwise form.customPointer is left as it
    // was.
    const bool hasHandPointer = op.test(104, [&] { return PathTests::PathExists(handPointer); });
    if (hasHandPointer) {
        op.step(106, [&] { form.customPointer = CursorFile::read(handPointer); });
    }
    const SampleFiles samples(settings, form.services().applicationFolder);
    op.step(108, [&] {
        HomePage::maybeOpen(form.services().random, form.services().urlOpener);
        if (!samples.isRecorded()) {
            samples.RecordSampleList();
        }
    });
    // This repeats the recording check of 108, so that step still has a second chance to record
    // the sample list when 108 stops early, for example inside HomePage::maybeOpen.
    op.step(126, [&] {
        if (!samples.isRecorded()) {
            samples.RecordSampleList();
        }
    });
    op.step(128, [&] { form.createPlayer(); });
    op.step(130, [&] { form.ListView1->addColumn(QStringLiteral("MP3 File(s)")); });
    op.step(132, [&] { form.ListView1View->setColumnWidthTwips(0, 6500); });
    op.step(134, [&] { form.ListView3->addColumn(QStringLiteral("MP3 Folder(s)")); });
    op.step(136, [&] { form.ListView3->addColumn(QString()); });
    op.step(138, [&] { form.ListView3View->setColumnWidthTwips(0, 6800); });
    // Widths are in twips; the folder view's second column, added with an empty title, is given a
    // width of 1 twip.
    op.step(140, [&] { form.ListView3View->setColumnWidthTwips(1, 1); });

    PlaylistPersistence::restoreFiles(op, settings, *form.ListView1);
    PlaylistPersistence::restoreFolders(op, settings, *form.ListView3);

    op.step(170, [&] { form.CorrelateListviewsWrapper(); });
    op.step(172, [&] {
        // The option is set only when the stored value, read as a number, equals exactly 1; with
        // no stored value, the default 1 sets Option1.
        const double value =
            Conversions::strictNumber(settings.read(QLatin1String(SettingsKeys::Option1), 1));
        form.setOptionValue(form.Option1, value == 1);
    });
    op.step(174, [&] {
        const double value =
            Conversions::strictNumber(settings.read(QLatin1String(SettingsKeys::Option2), 0));
        form.setOptionValue(form.Option2, value == 1);
    });
    op.step(176, [&] {
        // The stored text, 50 when absent, is read as a number and then rounded with the slider's
        // minimum and maximum as bounds before it is set.
        const double stored =
            Conversions::leadingNumber(settings.read(QLatin1String(SettingsKeys::VolumeLevel), 50));
        // Restoring the position is not a change by the user: nothing is stored again.
        const QSignalBlocker blocker(form.Slider1);
        form.Slider1->setValue(
            Conversions::roundHalfEven(stored, form.Slider1->minimum(), form.Slider1->maximum()));
    });
    op.step(178, [&] { form.Frame3->setTitle(PlaybackSettings::volumeCaption(form.Slider1->value())); });
    op.step(180, [&] { Transport::applyVolume(form); });
    op.step(184, [&] { form.KeepSelection = true; });
    // The timer is started before its interval is set; setInterval on a running QTimer restarts it
    // with the 10 ms interval.
    op.step(186, [&] { form.Timer1->start(); });
    op.step(188, [&] { form.Timer1->setInterval(10); });
    op.step(190, [&] {
        // The stored text is shown as it is, or "10" when the key is absent.
        form.Text1->setText(settings.read(QLatin1String(SettingsKeys::Text1), QStringLiteral("10")));
    });
}

} // namespace Brindlecue::Startup
