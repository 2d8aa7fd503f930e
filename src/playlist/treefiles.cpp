/*
 * Gathers the files of a list of folders, one folder at a time, under the caller's reporting
 * operation. Each folder's names matching each pattern are listed, names starting with "~" are
 * skipped, and each kept name is joined to its folder, tested and normalized. Each folder's paths
 * go to `add` in one call. Every stage runs as the numbered step the caller's `steps` gives, and
 * the pacer yields between names and counts the files found.
 */
#include "treefiles.h"

#include "app/reportingoperation.h"
#include "fileattributes.h"
#include "pathtests.h"
#include "workpacer.h"

namespace Brindlecue::TreeFiles {

void collect(ReportingOperation& op, const QStringList& folders, const QStringList& patterns,
             OpenTest openTest, const Steps& steps, WorkPacer& pacer,
             const std::function<void(const QStringList&)>& add) {
    op.forEach(
        steps.folderLoop, [&] { return folders.size(); },
        [&](qsizetype position) {
            // Positions from forEach start at 1, so the folder is read at position - 1.
            QString folder = folders.value(position - 1);
            // Each folder is expected to end in one separator, as "/music/" becomes "/music", so
            // the join below writes a single "/".
            op.step(steps.dropSeparator, [&] { folder.chop(1); });
            QStringList paths;
            // A name that matches more than one pattern is listed once per pattern, and so it is
            // added once per pattern.
            for (const QString& pattern : patterns) {
                const QStringList names = op.value(
                    steps.listNames, [&] { return PathTests::ListFiles(folder, pattern); }, QStringList());
                for (const QString& name : names) {
                    pacer.yieldIfDue();
                    // The test is true for names that are kept, so "~notes.mp3" fails it and is
                    // passed over.
                    if (!op.test(steps.tildeTest, [&] { return !name.startsWith(QLatin1Char('~')); })) {
                        continue;
                    }
                    QString path;
                    op.step(steps.join, [&] { path = folder + QLatin1Char('/') + name; });
                    // A path is left out only when its name is a hidden name and its attribute
                    // word is exactly HiddenArchiveFile. With OpenTest::No the existence test is
                    // skipped.
                    op.step(steps.testAndAdd, [&] {
                        // Only a hidden name can read 34, so only those need their attribute word.
                        if ((openTest == OpenTest::No || PathTests::FileExists(path)) &&
                            (!FileAttributes::hasHiddenName(name) ||
                             FileAttributes::attributeWord(path) != FileAttributes::HiddenArchiveFile)) {
                            paths.append(PathTests::NormalizePath(path));
                        }
                    });
                }
            }
            pacer.filesFound(paths.size());
            // This runs once per folder, even when `paths` is empty.
            add(paths);
            pacer.yieldIfDue();
        });
}

} // namespace Brindlecue::TreeFiles
