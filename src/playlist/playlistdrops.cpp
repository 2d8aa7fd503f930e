#include "playlistdrops.h"

#include "app/form1.h"
#include "app/reportingoperation.h"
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
