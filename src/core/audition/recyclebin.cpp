/*
 * Passes mode 1 through to Trash::moveToTrash and answers any other mode with a refusal message,
 * touching nothing.
 */
#include "recyclebin.h"

#include "core/trash.h"

namespace Brindlecue::RecycleBin {

Trash::Moved SendToRecycleBin(Trash& trash, const QString& path, int mode) {
    if (mode != ToTrashWithoutAsking) {
        return {QStringLiteral("Only moving to the trash is supported."), {}};
    }
    return trash.moveToTrash(path);
}

} // namespace Brindlecue::RecycleBin
