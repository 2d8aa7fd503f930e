#pragma once
// The recursive folder scan: turns a collection of folders into that collection plus
// every usable folder beneath them, level by level. Used by the play-list rebuild and
// by the commands that add folders or their files.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Brindlecue {

class ErrorSink;
class WorkProgress;

namespace FolderScan {

// The scan reports its own failures under this path.
inline constexpr char OperationPath[] = "Kestrelfold2021/08/31.AddFolder.GetSubDirectories2016";
// Paths and names of this many characters or more are not scanned.
inline constexpr qsizetype PathLimit = 260;

// True when the name holds a character the scan refuses: a control character (below 32),
// 127 to 159, or "?". A name given as the file system's bytes is refused as well when it
// is not valid in the locale's encoding (UTF-8).
bool HasUnusableChars(const QString& name);
bool HasUnusableChars(QByteArrayView nativeName);

// `folders` holds folder paths, each ending with "/". Keeps them first (less those that
// cannot be listed: permission denied or gone, removed silently), then appends their
// sub-folders, then the sub-folders' sub-folders (when `recurse`), and so on, each
// ending with "/". Hidden folders (attribute word 22 or 1046) are neither appended nor
// scanned unless they are a root folder; paths of 260 characters or more stay but are
// not scanned. A folder reached twice is listed twice. Runs on a worker thread: counts its
// folders in `progress`, and stops early (keeping what it has) when asked to.
void GetSubDirectories2016(QStringList& folders, bool recurse, ErrorSink& report, WorkProgress& progress);

} // namespace FolderScan
} // namespace Brindlecue
