#pragma once
// Moving a discarded file to the desktop's trash, restorable from the file manager. Nothing
// here ever deletes a file permanently.

#include "core/trash.h"

#include <QString>

namespace Brindlecue {

namespace RecycleBin {

inline constexpr int ToTrashWithoutAsking = 1;

// Mode 1 moves the file to the trash without asking. Other modes are refused (they would
// delete for good). What the move made, or why the file stayed where it is. Blocks on the file
// system: call it on a worker thread.
Trash::Moved SendToRecycleBin(Trash& trash, const QString& path, int mode);

} // namespace RecycleBin
} // namespace Brindlecue
