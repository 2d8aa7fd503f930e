#include "playlistdrops.h"

#include "app/form1.h"
#include "core/reportingoperation.h"
#include "entrylistmodel.h"
#include "folderscan.h"
#include "listcorrelation.h"
#include "pathtests.h"
#include "treefiles.h"
#include "workpacer.h"

#include <QMimeData>
#include <QUrl>

namespace Brindlecue::PlaylistDrops {

std::optional<QStringList> droppedPaths(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            return std::nullopt;
        }
        paths.append(url.toLocalFile());
    }
    if (paths.isEmpty()) {
        return std::nullopt;
    }
    return paths;
}

// Steps: 100 the loop over the dropped paths, 102 the folder test, 104 filling the folder
// collection, 106 the scan, 108 to 118 the files of the scanned folders (112 listing, 114
// the "~" test, 116 joining, 118 the tests and the add), 120 adding a dropped file, 124 the
// rebuild.
void ListView1_OLEDragDrop(Form1& form, const QStringList& paths) {
    ReportingOperation op(
        form.errorReport(),
        ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("ListView1_OLEDragDrop")));
    WorkPacer pacer = statusLinePacer(form);
    op.forEach(
        100, [&] { return paths.size(); },
        [&](qsizetype position) {
            const QString path = paths.value(position - 1);
            if (op.test(102, [&] { return PathTests::IsFolder(path); })) {
                QStringList collection;
                op.step(104, [&] { collection = {path + QLatin1Char('/')}; });
                op.step(106, [&] {
                    FolderScan::GetSubDirectories2016(collection, true, form.errorReport(), pacer);
                });
                TreeFiles::collect(op, collection, {QStringLiteral("*.*")}, TreeFiles::OpenTest::Yes,
                                   {108, 110, 112, 114, 116, 118}, pacer,
                                   [&](const QStringList& files) { form.ListView1->addAll(files); });
            } else {
                op.step(120, [&] { form.ListView1->add(path); });
            }
        });
    op.step(124, [&] { form.CorrelateListviewsWrapper(); });
}

// Steps: 100 the loop over the dropped paths, 102 the folder test, 104 adding the folder, 106
// the rebuild.
void ListView3_OLEDragDrop(Form1& form, const QStringList& paths) {
    ReportingOperation op(
        form.errorReport(),
        ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("ListView3_OLEDragDrop")));
    op.forEach(
        100, [&] { return paths.size(); },
        [&](qsizetype position) {
            const QString path = paths.value(position - 1);
            if (op.test(102, [&] { return PathTests::IsFolder(path); })) {
                op.step(104, [&] { form.ListView3->add(PathTests::NormalizePath(path + QLatin1Char('/'))); });
            }
        });
    op.step(106, [&] { form.CorrelateListviewsWrapper(); });
}

} // namespace Brindlecue::PlaylistDrops
