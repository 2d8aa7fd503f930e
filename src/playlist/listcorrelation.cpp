/*
 * Rebuilds the hidden play list, ListView2, from the file list, ListView1, and the folder list,
 * ListView3. CorrelateListviewsWrapper keeps rebuilds from nesting: a call made while one runs
 * only sets m_requestedAgain, and the loop then runs another full rebuild. m_running is cleared by
 * a scope guard even if a rebuild throws. Each rebuild clears the play list, copies the file
 * list's entries, and then appends the files that match Extensions in each folder and its
 * sub-folders, reporting progress through a WorkPacer.
 */
#include "listcorrelation.h"

#include "app/form1.h"
#include "core/reportingoperation.h"
#include "entrylistmodel.h"
#include "folderscan.h"
#include "pathtests.h"
#include "treefiles.h"
#include "workpacer.h"

#include <QScopeGuard>

namespace Brindlecue {

namespace {

// Semicolon-separated; each non-blank item becomes a pattern "*.item", so "mp3" gives {"*.mp3"}.
constexpr char Extensions[] = "mp3";

} // namespace

ListCorrelation::ListCorrelation(Form1& form)
    : QObject(&form)
    , m_form(form) {}

void ListCorrelation::CorrelateListviewsWrapper() {
    if (m_running) {
        m_requestedAgain = true;
        return;
    }
    m_running = true;
    // The guard clears m_running when the function leaves, whether rebuild returns or throws.
    const auto done = qScopeGuard([this] { m_running = false; });
    // A request made during the rebuild sets m_requestedAgain again, so the loop runs once more
    // with the lists as they are then.
    do {
        m_requestedAgain = false;
        rebuild();
    } while (m_requestedAgain);
}

// The callback shows the number of folders scanned and files found on the status line.
WorkPacer statusLinePacer(Form1& form) {
    return WorkPacer([&form](qsizetype scanned, qsizetype found) {
        form.showStatus(
            QStringLiteral("Scanning folders: %1 scanned, %2 files found").arg(scanned).arg(found));
    });
}

void ListCorrelation::rebuild() {
    ReportingOperation op(
        m_form.errorReport(),
        ReportingOperation::path(QStringLiteral("Main"), QStringLiteral("CorrelateListviewsWrapper")));
    EntryListModel& files = *m_form.ListView1;
    EntryListModel& playList = *m_form.ListView2;
    EntryListModel& folders = *m_form.ListView3;
    WorkPacer pacer = statusLinePacer(m_form);

    op.step(100, [&] { m_form.setMousePointer(Form1::BusyPointer); });
    // The play list is cleared first, so its order is always the file list's entries followed by
    // the scanned files.
    op.step(102, [&] { playList.clear(); });
    if (op.test(104, [&] { return files.count() > 0; })) {
        // Steps 106 to 110 copy the entries unchanged, in order; one insertion keeps large lists fast.
        op.step(108, [&] { playList.addAll(files.entries()); });
    }
    if (op.test(112, [&] { return folders.count() > 0; })) {
        QStringList patterns;
        op.step(114, [&] {
            for (const QString& extension : QString::fromLatin1(Extensions).split(QLatin1Char(';'))) {
                if (!extension.trimmed().isEmpty()) {
                    patterns.append(QStringLiteral("*.") + extension);
                }
            }
        });
        op.forEach(
            116, [&] { return folders.count(); },
            [&](qsizetype position) {
                // A handler run during a scan may have shortened the folder list: a missing entry reads
                // empty.
                QString folder;
                // QList::value returns an empty string for a position that no longer exists, and
                // the folder test below skips it.
                op.step(118, [&] { folder = folders.entries().value(position - 1); });
                // A listed folder that no longer exists is passed over without stopping the other
                // folders.
                if (!op.test(120, [&] { return !folder.isEmpty() && PathTests::IsFolder(folder); })) {
                    return;
                }
                QStringList collection;
                // The scan starts from the folder with a trailing slash, which is the form
                // GetSubDirectories2016 is given throughout.
                op.step(122, [&] { collection = {folder + QLatin1Char('/')}; });
                op.step(124, [&] {
                    // The scan appends the folder's sub-folders to `collection`, which TreeFiles
                    // then searches for the patterns.
                    FolderScan::GetSubDirectories2016(collection, true, m_form.errorReport(), pacer);
                });
                // OpenTest::No adds the matching files without opening each one; the step numbers
                // give the reported steps of the collection.
                TreeFiles::collect(op, collection, patterns, TreeFiles::OpenTest::No,
                                   {126, 128, 134, 138, 140, 142}, pacer,
                                   [&](const QStringList& paths) { playList.addAll(paths); });
            });
    }
    op.step(150, [&] { m_form.setMousePointer(0); });
    // The status line is cleared once the rebuild has ended.
    m_form.showStatus(QString());
}

} // namespace Brindlecue
