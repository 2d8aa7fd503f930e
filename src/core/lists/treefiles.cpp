/*
 * Walks the scanned folders one by one and lists each folder's names for every pattern. It drops
 * names beginning with "~", hidden files whose attribute word is HiddenArchiveFile and, when
 * asked, files that no longer exist. Each folder's normalised paths go to `add`, then progress
 * ticks.
 */
#include "treefiles.h"

#include "core/reportingoperation.h"
#include "fileattributes.h"
#include "pathtests.h"
#include "workprogress.h"

namespace Brindlecue::TreeFiles {

void collect(ReportingOperation& op, const QStringList& folders, const QStringList& patterns,
             OpenTest openTest, const Steps& steps, WorkProgress& progress,
             const std::function<void(const QStringList&)>& add) {
    op.forEach(
        steps.folderLoop, [&] { return folders.size(); },
        [&](qsizetype position) {
            // Once a stop is asked, each remaining position returns at once, so `add` receives no
            // more folders.
            if (progress.stopRequested()) {
                return;
            }
            // Positions run from 1; value() gives an empty string for an index out of range.
            QString folder = folders.value(position - 1);
            op.step(steps.dropSeparator, [&] { folder.chop(1); });
            QStringList names;
            for (const QString& pattern : patterns) {
                names.append(op.value(
                    steps.listNames, [&] { return PathTests::ListFiles(folder, pattern); }, QStringList()));
            }
            // One order by name for all the types, as a single type gets it.
            if (patterns.size() > 1) {
                PathTests::sortNaturally(names);
            }
            QStringList paths;
            for (const QString& name : names) {
                if (!op.test(steps.tildeTest, [&] { return !name.startsWith(QLatin1Char('~')); })) {
                    continue;
                }
                QString path;
                op.step(steps.join, [&] { path = folder + QLatin1Char('/') + name; });
                op.step(steps.testAndAdd, [&] {
                    // Only a hidden name can read 34, so only those need their attribute word.
                    if ((openTest == OpenTest::No || PathTests::FileExists(path)) &&
                        (!FileAttributes::hasHiddenName(name) ||
                         FileAttributes::attributeWord(path) != FileAttributes::HiddenArchiveFile)) {
                        paths.append(PathTests::NormalizePath(path));
                    }
                });
            }
            // Counted and handed on for every folder, even when nothing was kept; the tick follows
            // `add`, so the counts it passes include this folder.
            progress.filesFound(paths.size());
            add(paths);
            progress.tick();
        });
}

} // namespace Brindlecue::TreeFiles
