#pragma once
// Renames that never replace what stands at the new name, and making a folder's names last
// through a power loss. Each gives 0 or the errno of the failure.

#include <QByteArray>

namespace Brindlecue::Renaming {

// Gives `from` (in the folder open as `fromFolder`, or AT_FDCWD) the name `to` (in `toFolder`)
// unless `to` exists (EEXIST). rename() alone would replace a file of that name, so the name
// is claimed atomically (renameat2 with RENAME_NOREPLACE, or a hard link where a file system
// cannot do that).
int withoutReplacing(int fromFolder, const char* from, int toFolder, const char* to);
int withoutReplacing(const QByteArray& from, const QByteArray& to);

// Writes the folder's entries to the disk (fsync of the folder), so a name given or taken
// there is not lost with the power.
int syncFolder(int folder);
int syncFolder(const QByteArray& path);

} // namespace Brindlecue::Renaming
