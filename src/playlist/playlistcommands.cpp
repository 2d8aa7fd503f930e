/*
 * Handles the play-list buttons: adding files, adding a folder's files, adding folders to the
 * folder list, clearing either list and loading the samples. Each one runs as a ReportingOperation
 * with numbered steps. Once a handler gets as far as changing a list, it calls
 * CorrelateListviewsWrapper, so the play list is rebuilt from the lists as they are then. The
 * folder dialogs open at the folder stored under a settings key and store the chosen folder back.
 * Scans show the busy pointer and report progress through statusLinePacer.
 */
#include "playlistcommands.h"

#include "core/samples/samplefiles.h"

#include "app/form1.h"
#include "core/reportingoperation.h"
#include "core/settingsstore.h"
#include "entrylistmodel.h"
#include "folderscan.h"
#include "listcorrelation.h"
#include "pathtests.h"
#include "core/prompts.h"
#include "treefiles.h"
#include "workpacer.h"

namespace Brindlecue::PlaylistCommands {

namespace {

ReportingOperation operation(Form1& form, const char* handler) {
    return ReportingOperation(form.errorReport(),
                              ReportingOperation::path(QStringLiteral("Form1"), QLatin1String(handler)));
}

// A key that has not been stored reads as an empty string.
QString readSetting(Form1& form, const char* key) {
    return form.services().settings.read(QLatin1String(key), QString());
}

// The dialog of "Add Folder(s)" and "Add All Subfolders In Folder"; the folder chosen is
// remembered for the next one.
QString browseFromLastFolderDot(Form1& form, ReportingOperation& op) {
    return op.value(
        100, [&] { return BrowseForFolder(form, readSetting(form, SettingsKeys::LastFolderDot)); },
        QString());
}

// This also shows the busy pointer; the caller puts the normal pointer back in a later step.
void rememberFolderDot(Form1& form, ReportingOperation& op, const QString& folder) {
    op.step(104, [&] {
        form.setMousePointer(Form1::BusyPointer);
        form.services().settings.write(QLatin1String(SettingsKeys::LastFolderDot), folder);
    });
}

} // namespace

// Returns the folder chosen in the dialog, opened at `startFolder`.
QString BrowseForFolder(Form1& form, const QString& startFolder) {
    return form.services().prompts.browseForFolder(QStringLiteral("Please select folder:"), startFolder);
}

void PushButton5_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton5_Click");
    QString title;
    QString filter;
    op.step(100,
            [&] { title = QStringLiteral("Add File(s) - Hold Ctrl or Shift to select multiple files"); });
    op.step(106, [&] { filter = QStringLiteral("MP3 Files (*.mp3)"); });
    const QStringList chosen = op.value(
        108, [&] { return form.services().prompts.openFileNames(title, QString(), filter); }, QStringList());
    // A cancelled dialog returns no names; the handler then ends without a rebuild.
    if (op.test(110, [&] { return chosen.isEmpty(); })) {
        return;
    }
    // A single file is added as the dialog returned it, while each file of a multiple choice is
    // normalized first.
    if (op.test(114, [&] { return chosen.size() == 1; })) {
        op.step(116, [&] { form.ListView1->add(chosen.first()); });
    } else {
        op.forEach(
            120, [&] { return chosen.size(); },
            [&](qsizetype position) {
                QString path;
                // forEach positions count from 1, hence `position - 1`.
                op.step(130, [&] { path = PathTests::NormalizePath(chosen.value(position - 1)); });
                op.step(132, [&] { form.ListView1->add(path); });
            });
    }
    op.step(136, [&] { form.CorrelateListviewsWrapper(); });
}

void PushButton2_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton2_Click");
    QString extension;
    op.step(100, [&] { extension = QStringLiteral("mp3"); });
    if (op.test(102, [&] { return extension.isEmpty(); })) {
        return;
    }
    const QString folder = op.value(
        104, [&] { return BrowseForFolder(form, readSetting(form, SettingsKeys::LastFolder)); }, QString());
    // Cancelling the folder dialog ends the handler before anything is stored or scanned.
    if (op.test(106, [&] { return folder.isEmpty(); })) {
        return;
    }
    // The chosen folder is stored before the scan starts, so a failure during the scan still keeps
    // it.
    op.step(334, [&] { form.services().settings.write(QLatin1String(SettingsKeys::LastFolder), folder); });
    op.step(108, [&] { form.setMousePointer(Form1::BusyPointer); });
    QStringList collection;
    op.step(110, [&] { collection = {folder + QLatin1Char('/')}; });
    WorkPacer pacer = statusLinePacer(form);
    op.step(112, [&] { FolderScan::GetSubDirectories2016(collection, true, form.errorReport(), pacer); });
    // OpenTest::Yes passes the matching files through an open test before they are added to the
    // file list.
    TreeFiles::collect(op, collection, {QStringLiteral("*.") + extension}, TreeFiles::OpenTest::Yes,
                       {114, 116, 118, 122, 124, 126}, pacer,
                       [&](const QStringList& paths) { form.ListView1->addAll(paths); });
    op.step(130, [&] { form.CorrelateListviewsWrapper(); });
    // The normal pointer is put back only after the rebuild, which resets the pointer itself when
    // it ends.
    op.step(132, [&] { form.setMousePointer(0); });
}

void PushButton15_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton15_Click");
    const QString folder = browseFromLastFolderDot(form, op);
    if (op.test(102, [&] { return !folder.isEmpty(); })) {
        rememberFolderDot(form, op, folder);
        // The folder is listed normalized, with a trailing slash, as the slash-ending form the
        // rebuild scans.
        op.step(106, [&] { form.ListView3->add(PathTests::NormalizePath(folder + QLatin1Char('/'))); });
        op.step(112, [&] { form.setMousePointer(0); });
    }
    // This rebuild also runs when the dialog was cancelled and nothing changed.
    op.step(114, [&] { form.CorrelateListviewsWrapper(); });
}

void PushButton21_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton21_Click");
    QString folder = browseFromLastFolderDot(form, op);
    if (op.test(102, [&] { return !folder.isEmpty(); })) {
        rememberFolderDot(form, op, folder);
        // The slash is added once, so the scan root and the listed folder are both
        // slash-terminated.
        op.step(106, [&] { folder.append(QLatin1Char('/')); });
        QStringList collection;
        op.step(108, [&] { collection = {folder}; });
        op.step(110, [&] { form.ListView3->add(PathTests::NormalizePath(folder)); });
        WorkPacer pacer = statusLinePacer(form);
        op.step(116, [&] { FolderScan::GetSubDirectories2016(collection, true, form.errorReport(), pacer); });
        // The chosen folder is listed already; its sub-folders follow as the scan wrote them.
        op.step(118, [&] { form.ListView3->addAll(collection.mid(1)); });
        op.step(126, [&] { form.setMousePointer(0); });
    }
    op.step(128, [&] { form.CorrelateListviewsWrapper(); });
}

void PushButton11_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton11_Click");
    // While a scan runs (busy pointer) the file list is kept: the scan may still be adding to it.
    op.step(100, [&] {
        if (!form.isBusy()) {
            form.ListView1->clear();
        }
    });
    op.step(102, [&] { form.CorrelateListviewsWrapper(); });
}

void PushButton10_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton10_Click");
    // Unlike the file list, the folder list is cleared even while a scan runs.
    op.step(100, [&] { form.ListView3->clear(); });
    op.step(102, [&] { form.CorrelateListviewsWrapper(); });
}

void PushButton3_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton3_Click");
    op.step(100, [&] {
        const Form1::Services& services = form.services();
        // The samples are added to the file list; the rebuild that follows puts them into the play
        // list.
        SampleFiles(services.settings, services.applicationFolder)
            .LoadSamples(*form.ListView1, services.prompts, services.urlOpener);
    });
    op.step(110, [&] { form.CorrelateListviewsWrapper(); });
}

} // namespace Brindlecue::PlaylistCommands
