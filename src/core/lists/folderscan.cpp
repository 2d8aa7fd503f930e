#include "folderscan.h"

#include "core/reportingoperation.h"
#include "fileattributes.h"
#include "pathtests.h"
#include "subfolderlisting.h"
#include "workprogress.h"

#include <QStringDecoder>

#include <optional>

namespace Brindlecue::FolderScan {

namespace {

bool isUnusableCode(char32_t code) {
    return code < 32 || (code >= 127 && code <= 159) || code == U'?';
}

// A folder the scan descends into: a root folder, or one that is not hidden-and-system.
// Only a hidden name can read 22 or 1046, so only those need their attribute word.
bool isScannable(const QString& folder) {
    if (!FileAttributes::hasHiddenName(folder)) {
        return true;
    }
    const int word = FileAttributes::attributeWord(folder);
    return (word != FileAttributes::HiddenSystemFolder && word != FileAttributes::LinkedHiddenSystemFolder) ||
           FileAttributes::isRootFolder(folder);
}

// The scan; returns how many folders its last step appended to `folders` (all tested).
qsizetype scan(QStringList& folders, bool recurse, ErrorSink& report, WorkProgress& progress) {
    ReportingOperation op(report, QLatin1String(OperationPath));
    QStringList found;

    qsizetype index = 0;
    while (index < folders.size() && !progress.stopRequested()) { // steps 106 to 148
        const QString folder = folders.value(index);
        qsizetype next = index + 1;
        if (op.test(108, [&] { return PathTests::IsFolder(folder); }) &&
            op.test(110, [&] { return folder.size() < PathLimit; })) {
            std::optional<bool> scannable;
            op.step(112, [&] { scannable = isScannable(folder); });
            op.step(114, [&] { progress.tick(); });
            // A folder whose attributes could not be read is listed: if it is gone, the listing drops it.
            if (op.test(116, [&] { return scannable.value_or(true); })) {
                const SubFolderListing listing = listSubFolders(folder);
                progress.folderScanned();
                for (const QString& name : listing.names) {
                    found.append(folder + name + QLatin1Char('/'));
                }
                progress.tick();
                if (listing.outcome == SubFolderListing::Outcome::Inaccessible) {
                    // The first equal entry goes; the scan goes on with the entry after the current one.
                    const qsizetype first = folders.indexOf(folder);
                    folders.removeAt(first);
                    if (first <= index) {
                        next = index;
                    }
                }
            }
        }
        index = next;
    }

    qsizetype testedBelow = 0;
    if (!found.isEmpty() && recurse && !progress.stopRequested()) {
        op.step(150, [&] { testedBelow = scan(found, true, report, progress); });
    }

    // The deeper levels at the end of `found` passed this test in the deeper scan just now;
    // only the direct sub-folders are tested here.
    const qsizetype untested = found.size() - testedBelow;
    qsizetype appended = 0;
    op.forEach(
        152, [&] { return found.size(); },
        [&](qsizetype position) {
            const QString folder = found.value(position - 1);
            if (position <= untested) {
                if (!op.test(154, [&] { return PathTests::IsFolder(folder); })) {
                    return;
                }
                op.step(156, [&] { progress.tick(); });
                if (!op.test(158, [&] { return isScannable(folder); })) {
                    return;
                }
            }
            op.step(160, [&] {
                folders.append(folder);
                ++appended;
            });
        });
    return appended;
}

} // namespace

bool HasUnusableChars(const QString& name) {
    for (const char32_t code : name.toUcs4()) {
        if (isUnusableCode(code)) {
            return true;
        }
    }
    return false;
}

bool HasUnusableChars(QByteArrayView nativeName) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString name = decoder(nativeName);
    return decoder.hasError() || HasUnusableChars(name);
}

void GetSubDirectories2016(QStringList& folders, bool recurse, ErrorSink& report, WorkProgress& progress) {
    scan(folders, recurse, report, progress);
}

} // namespace Brindlecue::FolderScan
