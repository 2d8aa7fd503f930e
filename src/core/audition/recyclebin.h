#pragma once
// Moving a discarded file to the desktop's trash, restorable from the file manager. Nothing
// here ever deletes a file permanently.

#include <QString>

namespace Brindlecue {

class Trash;

namespace RecycleBin {

inline constexpr int ToTrashWithoutAsking = 1;

// Mode 1 moves the file to the trash without asking. Other modes are refused (they would
// delete for good). Empty on success, otherwise why the file stayed where it is. Blocks on the
// file system: call it on a worker thread.
QString SendToRecycleBin(Trash& trash, const QString& path, int mode);

} // namespace RecycleBin
} // namespace Brindlecue
