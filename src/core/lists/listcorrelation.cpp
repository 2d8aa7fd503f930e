#include "listcorrelation.h"

#include "core/lists/folderscan.h"
#include "core/lists/pathtests.h"
#include "core/lists/treefiles.h"
#include "core/lists/workprogress.h"
#include "core/reportingoperation.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace Brindlecue::ListCorrelation {

QStringList withoutOffline(const QStringList& files) {
    // Entries of one folder usually follow each other: the last folder's answer is kept at hand.
    QHash<QStringView, bool> folderThere;
    QStringView lastFolder;
    bool lastThere = true;
    qsizetype left = 0;
    for (const QString& file : files) {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        const QStringView folder = slash > 0 ? QStringView(file).left(slash) : QStringView(u"/");
        if (folder != lastFolder) {
            auto known = folderThere.constFind(folder);
            if (known == folderThere.constEnd()) {
                known = folderThere.insert(folder, PathTests::PathExists(folder.toString()));
            }
            lastFolder = folder;
            lastThere = *known;
        }
        left += lastThere ? 0 : 1;
    }
    if (left == 0) {
        return files; // all there: the list is shared, not copied
    }
    QStringList kept;
    kept.reserve(files.size() - left);
    for (const QString& file : files) {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        if (folderThere.value(slash > 0 ? QStringView(file).left(slash) : QStringView(u"/"), true)) {
            kept.append(file);
        }
    }
    return kept;
}

QString operationPath() {
    return ReportingOperation::path(QStringLiteral("Main"), QStringLiteral("CorrelateListviewsWrapper"));
}

QStringList playListOf(const QStringList& files, const QStringList& folders, const QString& extensions,
                       ErrorSink& report, WorkProgress& progress) {
    ReportingOperation op(report, operationPath());
    QStringList playList;
    if (op.test(104, [&] { return !files.isEmpty(); })) {
        // Steps 106 to 110 copy the entries unchanged, in order; but an entry on a drive or share
        // that is not there (its folder is missing too) waits, left out, until it is back.
        op.step(108, [&] { playList = withoutOffline(files); });
    }
    if (!op.test(112, [&] { return !folders.isEmpty(); })) {
        return playList;
    }
    QStringList patterns;
    op.step(114, [&] {
        for (const QString& extension : extensions.split(QLatin1Char(';'))) {
            if (!extension.trimmed().isEmpty()) {
                patterns.append(QStringLiteral("*.") + extension.trimmed());
            }
        }
    });
    op.forEach(
        116, [&] { return folders.size(); },
        [&](qsizetype position) {
            if (progress.stopRequested()) {
                return;
            }
            QString folder;
            op.step(118, [&] { folder = folders.value(position - 1); });
            // A piece of a stored list that is not an absolute path is never taken for a folder
            // (it would be looked up from wherever the program was started).
            if (!op.test(120, [&] {
                    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && PathTests::IsFolder(folder);
                })) {
                return;
            }
            QStringList collection;
            op.step(122, [&] { collection = {folder + QLatin1Char('/')}; });
            op.step(124, [&] { FolderScan::GetSubDirectories2016(collection, true, report, progress); });
            TreeFiles::collect(op, collection, patterns, TreeFiles::OpenTest::No,
                               {126, 128, 134, 138, 140, 142}, progress,
                               [&](const QStringList& paths) { playList.append(paths); });
        });
    return playList;
}

} // namespace Brindlecue::ListCorrelation
