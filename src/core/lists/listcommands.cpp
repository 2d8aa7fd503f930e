/*
 * Implements the list commands on top of shared services. Each handler reports its numbered steps
 * through a ReportingOperation under a "Form1" path, adds accepted paths through addFiles or
 * addFolders, shows refused names with tell and ends by asking the play list to correlate its
 * views. Commands that walk a folder tree hand the work to the background jobs. The first lambda
 * runs on a worker with its own ReportingOperation on the same path and returns a list. The second
 * receives that list, and only it touches the lists.
 */
#include "listcommands.h"

#include "core/lists/backgroundjobs.h"
#include "core/lists/folderscan.h"
#include "core/lists/listformats.h"
#include "core/lists/nativenames.h"
#include "core/lists/pathtests.h"
#include "core/lists/playlist.h"
#include "core/lists/treefiles.h"
#include "core/messenger.h"
#include "core/reportingoperation.h"
#include "core/samples/samplefiles.h"
#include "core/settingsstore.h"

#include <QFileInfo>

namespace Brindlecue {

namespace {

// Button handlers report under "Form1.<handler>". The drop handlers build the same kind of path
// themselves, because their steps run inside jobs.
ReportingOperation operation(ErrorSink& report, const char* handler) {
    return {report, ReportingOperation::path(QStringLiteral("Form1"), QLatin1String(handler))};
}

// Every file the patterns find in the tree of `folder` (the folder first, then its sub-folders
// level by level), as the file list takes them. Runs on a worker thread.
QStringList filesOfTree(ReportingOperation& op, const QString& folder, const QStringList& patterns,
                        int collectionStep, int scanStep, const TreeFiles::Steps& steps, ErrorSink& report,
                        WorkProgress& progress) {
    QStringList collection;
    // The trailing "/" follows the scan's rule that every folder path ends with "/".
    op.step(collectionStep, [&] { collection = {folder + QLatin1Char('/')}; });
    op.step(scanStep, [&] { FolderScan::GetSubDirectories2016(collection, true, report, progress); });
    QStringList files;
    // The scan's output begins with the folder itself, so its own files come first. The step
    // numbers are passed in so each caller keeps its own numbering.
    TreeFiles::collect(op, collection, patterns, TreeFiles::OpenTest::Yes, steps, progress,
                       [&](const QStringList& paths) { files.append(paths); });
    return files;
}

} // namespace

ListCommands::ListCommands(Services services)
    : m_services(std::move(services)) {}

bool ListCommands::isBusy() const {
    return m_services.jobs.isBusy();
}

QString ListCommands::readSetting(const char* key) const {
    return m_services.settings.read(QLatin1String(key), QString());
}

QString ListCommands::BrowseForFolder(const QString& startFolder) {
    return m_services.messenger.browseForFolder(QStringLiteral("Please select folder:"), startFolder);
}

void ListCommands::PushButton5_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton5_Click");
    QString title;
    QString filter;
    op.step(100,
            [&] { title = QStringLiteral("Add File(s) - Hold Ctrl or Shift to select multiple files"); });
    // A default FileTypes holds "mp3" alone, giving "MP3 Files (*.mp3)" until setFileTypes
    // replaces it.
    op.step(106, [&] { filter = m_types.dialogFilter(); });
    const QStringList chosen = op.value(
        108, [&] { return m_services.messenger.openFileNames(title, QString(), filter); }, QStringList());
    if (op.test(110, [&] { return chosen.isEmpty(); })) {
        return;
    }
    RefusedNames refused;
    // One chosen file is added as the dialog returned it. Several are each passed through
    // NormalizePath first.
    if (op.test(114, [&] { return chosen.size() == 1; })) {
        op.step(116, [&] { addFiles({chosen.first()}, refused); });
    } else {
        QStringList paths;
        op.forEach(
            120, [&] { return chosen.size(); },
            [&](qsizetype position) {
                QString path;
                // forEach counts positions from 1, hence position - 1. QList::value gives an empty
                // string for an index out of range.
                op.step(130, [&] { path = PathTests::NormalizePath(chosen.value(position - 1)); });
                op.step(132, [&] { paths.append(path); });
            });
        addFiles(paths, refused);
    }
    tell(refused);
    op.step(136, [&] { m_services.lists.CorrelateListviewsWrapper(); });
}

void ListCommands::PushButton2_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton2_Click");
    QStringList patterns;
    op.step(100, [&] { patterns = m_types.patterns(); });
    // A FileTypes from the default constructor or from parse always has at least one extension, so
    // this return does not occur with those.
    if (op.test(102, [&] { return patterns.isEmpty(); })) {
        return;
    }
    const QString folder = op.value(
        104, [&] { return BrowseForFolder(readSetting(SettingsKeys::LastFolder)); }, QString());
    if (op.test(106, [&] { return folder.isEmpty(); })) {
        return;
    }
    // The folder is stored before the job starts, so it is kept even if the scan is stopped.
    op.step(334, [&] { m_services.settings.write(QLatin1String(SettingsKeys::LastFolder), folder); });
    // [108] The program is busy while the job runs.
    const QString path = op.path();
    m_services.jobs.start<QStringList>(
        [folder, path, patterns](WorkProgress& progress, ErrorSink& report) {
            ReportingOperation scan(report, path);
            return filesOfTree(scan, folder, patterns, 110, 112, {114, 116, 118, 122, 124, 126}, report,
                               progress);
        },
        [this, path](QStringList files) {
            ReportingOperation after(m_services.report, path);
            RefusedNames refused;
            // Files reach the list only here, after the whole tree was collected, so a stopped
            // scan still adds what it found.
            after.step(128, [&] { addFiles(files, refused); });
            tell(refused);
            after.step(130, [&] { m_services.lists.CorrelateListviewsWrapper(); });
            // [132] The busy state ends with the job.
        });
}

void ListCommands::PushButton15_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton15_Click");
    const QString folder = op.value(
        100, [&] { return BrowseForFolder(readSetting(SettingsKeys::LastFolderDot)); }, QString());
    // Only the chosen folder is added, with no scan. The rebuild below runs even when the dialog
    // was cancelled.
    if (op.test(102, [&] { return !folder.isEmpty(); })) {
        op.step(104, [&] { m_services.settings.write(QLatin1String(SettingsKeys::LastFolderDot), folder); });
        RefusedNames refused;
        op.step(106, [&] { addFolders({PathTests::NormalizePath(folder + QLatin1Char('/'))}, refused); });
        tell(refused);
    }
    op.step(114, [&] { m_services.lists.CorrelateListviewsWrapper(); });
}

void ListCommands::PushButton21_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton21_Click");
    QString folder = op.value(
        100, [&] { return BrowseForFolder(readSetting(SettingsKeys::LastFolderDot)); }, QString());
    if (!op.test(102, [&] { return !folder.isEmpty(); })) {
        op.step(128, [&] { m_services.lists.CorrelateListviewsWrapper(); });
        return;
    }
    op.step(104, [&] { m_services.settings.write(QLatin1String(SettingsKeys::LastFolderDot), folder); });
    // The "/" is added before the job captures folder, so the scan's collection starts with
    // "folder/".
    op.step(106, [&] { folder.append(QLatin1Char('/')); });
    RefusedNames refused;
    // The chosen folder is added at once on this thread, so the job only has to add what lies
    // beneath it.
    op.step(110, [&] { addFolders({PathTests::NormalizePath(folder)}, refused); });
    tell(refused);
    const QString path = op.path();
    m_services.jobs.start<QStringList>(
        [folder, path](WorkProgress& progress, ErrorSink& report) {
            ReportingOperation scan(report, path);
            QStringList collection;
            scan.step(108, [&] { collection = {folder}; });
            scan.step(116, [&] { FolderScan::GetSubDirectories2016(collection, true, report, progress); });
            // The chosen folder is listed already; its sub-folders follow as the scan wrote them.
            return collection.mid(1);
        },
        [this, path](QStringList subFolders) {
            ReportingOperation after(m_services.report, path);
            RefusedNames refused;
            after.step(118, [&] { addFolders(subFolders, refused); });
            tell(refused);
            // [126] The busy state ends with the job.
            after.step(128, [&] { m_services.lists.CorrelateListviewsWrapper(); });
        });
}

void ListCommands::PushButton11_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton11_Click");
    // While a scan runs the file list is kept: the scan may still be adding to it.
    op.step(100, [&] {
        // The file list is cleared only when no job is running. Otherwise the click does nothing
        // to it, but the rebuild still runs.
        if (!isBusy()) {
            m_services.lists.files().clear();
        }
    });
    op.step(102, [&] { m_services.lists.CorrelateListviewsWrapper(); });
}

void ListCommands::PushButton10_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton10_Click");
    // Unlike the file list, the folder list is cleared even while a job runs.
    op.step(100, [&] { m_services.lists.folders().clear(); });
    op.step(102, [&] { m_services.lists.CorrelateListviewsWrapper(); });
}

void ListCommands::PushButton3_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton3_Click");
    op.step(100, [&] {
        // A SampleFiles is built for each click from the stored settings and the application
        // folder. It loads straight into the file list.
        SampleFiles(m_services.settings, m_services.applicationFolder)
            .LoadSamples(m_services.lists.files(), m_services.messenger, m_services.urlOpener);
    });
    op.step(110, [&] { m_services.lists.CorrelateListviewsWrapper(); });
}

// Steps: 100 the loop over the dropped paths, 102 the folder test, 104 filling the folder
// collection, 106 the scan, 108 to 118 the files of the scanned folders (112 listing, 114 the
// "~" test, 116 joining, 118 the tests and the add), 120 adding a dropped file, 124 the rebuild.
void ListCommands::ListView1_OLEDragDrop(const QStringList& paths) {
    const QString path =
        ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("ListView1_OLEDragDrop"));
    // All checks run in the job. A dropped folder's tree is collected with "*.*", so files of any
    // type are added. Any other path, including one that does not exist, is passed on untested,
    // and only addFiles' checks filter it.
    m_services.jobs.start<QStringList>(
        [paths, path](WorkProgress& progress, ErrorSink& report) {
            ReportingOperation op(report, path);
            QStringList files;
            op.forEach(
                100, [&] { return paths.size(); },
                [&](qsizetype position) {
                    const QString dropped = paths.value(position - 1);
                    if (op.test(102, [&] { return PathTests::IsFolder(dropped); })) {
                        files.append(filesOfTree(op, dropped, {QStringLiteral("*.*")}, 104, 106,
                                                 {108, 110, 112, 114, 116, 118}, report, progress));
                    } else {
                        op.step(120, [&] { files.append(dropped); });
                    }
                });
            return files;
        },
        [this, path](QStringList files) {
            ReportingOperation after(m_services.report, path);
            RefusedNames refused;
            after.step(122, [&] { addFiles(files, refused); });
            tell(refused);
            after.step(124, [&] { m_services.lists.CorrelateListviewsWrapper(); });
        });
}

// Steps: 100 the loop over the dropped paths, 102 the folder test, 104 adding the folder, 106
// the rebuild.
void ListCommands::ListView3_OLEDragDrop(const QStringList& paths) {
    const QString path =
        ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("ListView3_OLEDragDrop"));
    // Dropped paths that are not folders are skipped silently. Folders get a trailing "/" and are
    // normalized, but they reach the list only in the finishing lambda.
    m_services.jobs.start<QStringList>(
        [paths, path](WorkProgress&, ErrorSink& report) {
            ReportingOperation op(report, path);
            QStringList folders;
            op.forEach(
                100, [&] { return paths.size(); },
                [&](qsizetype position) {
                    const QString dropped = paths.value(position - 1);
                    if (op.test(102, [&] { return PathTests::IsFolder(dropped); })) {
                        op.step(104, [&] {
                            folders.append(PathTests::NormalizePath(dropped + QLatin1Char('/')));
                        });
                    }
                });
            return folders;
        },
        [this, path](QStringList folders) {
            ReportingOperation after(m_services.report, path);
            RefusedNames refused;
            after.step(104, [&] { addFolders(folders, refused); });
            tell(refused);
            after.step(106, [&] { m_services.lists.CorrelateListviewsWrapper(); });
        });
}

namespace {

// Why a list cannot keep `path`, or nothing.
std::optional<QString> cannotKeep(const QString& path, bool folder) {
    // The two lists have different separators: the folder list's message names ";", and the file
    // list's names ListFormats::FileSeparator.
    if (folder ? !ListFormats::canHoldFolder(path) : !ListFormats::canHoldFile(path)) {
        return folder ? QStringLiteral("the folder list cannot keep a name that holds \u201c;\u201d")
                      : QStringLiteral("the file list cannot keep a name that holds \u201c%1\u201d")
                            .arg(QLatin1String(ListFormats::FileSeparator));
    }
    return std::nullopt;
}

QString notUtf8() {
    return QStringLiteral("its name is not UTF-8, and the lists keep only UTF-8 names");
}

// The paths the list can keep; the others go to `refused`, each named as it is on the disk.
QStringList keepable(const QStringList& paths, bool folder, RefusedNames& refused) {
    QStringList held;
    held.reserve(paths.size());
    // The separator check runs before the UTF-8 check. A name that fails only UTF-8 is reported in
    // the form NativeNames::undecodable returns, not as the program holds it.
    for (const QString& path : paths) {
        if (const auto why = cannotKeep(path, folder)) {
            refused.add(path, *why);
        } else if (const auto real = NativeNames::undecodable(path)) {
            refused.add(*real, notUtf8());
        } else {
            held.append(path);
        }
    }
    return held;
}

} // namespace

void ListCommands::addFiles(const QStringList& paths, RefusedNames& refused) {
    // Only the paths that pass keepable reach addAll; the refusals gather in the caller's
    // RefusedNames for one later tell.
    m_services.lists.files().addAll(keepable(paths, false, refused));
}

void ListCommands::addFolders(const QStringList& paths, RefusedNames& refused) {
    m_services.lists.folders().addAll(keepable(paths, true, refused));
}

void ListCommands::tell(const RefusedNames& refused) {
    // Nothing is shown when there is nothing to report, so an earlier status message stays.
    if (refused.isEmpty()) {
        return;
    }
    m_services.messenger.status(refused.note());
    // carryNote may be left empty in Services. When it is set, the same note is also handed on to
    // be kept through the next intro.
    if (m_services.carryNote) {
        m_services.carryNote(refused.note());
    }
}

void ListCommands::openPaths(const QStringList& paths, std::function<void()> then, RefusedNames refused) {
    struct Sorted {
        QStringList files;
        QStringList folders;
        RefusedNames refused;
    };
    // Each path is classified on a worker with QFileInfo. Folders get a trailing "/" and are
    // normalized; regular files go as they are. For the rest, a name that is not UTF-8 is refused
    // under its on-disk form. Otherwise the reason depends on whether anything exists at the path.
    m_services.jobs.start<Sorted>(
        [paths, refused = std::move(refused)](WorkProgress&, ErrorSink&) {
            // Starts from the refusals handed in, so they and the new ones come back together.
            Sorted sorted{{}, {}, refused};
            for (const QString& path : paths) {
                const QFileInfo info(path);
                if (info.isDir()) {
                    sorted.folders.append(PathTests::NormalizePath(path + QLatin1Char('/')));
                } else if (info.isFile()) {
                    sorted.files.append(path);
                } else if (const auto real = NativeNames::undecodable(path)) {
                    sorted.refused.add(*real, notUtf8());
                } else {
                    sorted.refused.add(path, info.exists()
                                                 ? QStringLiteral("neither a file nor a folder")
                                                 : QStringLiteral("there is no such file or folder"));
                }
            }
            return sorted;
        },
        [this, then = std::move(then)](Sorted sorted) {
            // Both adds append to the same sorted.refused, so earlier refusals, missing paths and
            // names the lists cannot hold appear in one note. `then` is passed to the rebuild.
            addFiles(sorted.files, sorted.refused);
            addFolders(sorted.folders, sorted.refused);
            tell(sorted.refused);
            m_services.lists.CorrelateListviewsWrapper(then);
        });
}

void ListCommands::removeFileEntry(qsizetype position) {
    EntryListModel& files = m_services.lists.files();
    // Positions count from 1. Out of range or busy, the click is ignored, and no rebuild follows
    // either way.
    if (!isBusy() && position >= 1 && position <= files.count()) {
        files.remove(position);
    }
}

void ListCommands::removeFolder(qsizetype position) {
    EntryListModel& folders = m_services.lists.folders();
    // The rebuild below runs whether or not an entry was removed.
    if (!isBusy() && position >= 1 && position <= folders.count()) {
        folders.remove(position);
    }
    m_services.lists.CorrelateListviewsWrapper();
}

void ListCommands::swapFileEntries(qsizetype dragged, qsizetype target) {
    EntryListModel& files = m_services.lists.files();
    // Positions count from 1. When both entries have the same text, including the same position,
    // nothing moves and the selection stays as it was.
    if (dragged < 1 || target < 1 || dragged > files.count() || target > files.count() ||
        files.text(dragged) == files.text(target)) {
        return;
    }
    files.swap(dragged, target);
    // Selecting the target keeps the dragged entry selected at its new place, so the next drag
    // step starts from it.
    files.select(target, EntryListModel::SelectedBy::User);
}

} // namespace Brindlecue
