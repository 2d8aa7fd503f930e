#pragma once
// The freedesktop trash through GIO: restorable trash records, files on other mounts
// into that mount's own trash folder.
//
// Restoring reads the trash folders themselves (the records' Path and DeletionDate) rather than
// GIO's trash:/// location, which needs the desktop's virtual file system daemon: trashing works
// without it, so putting back does too. The trash folders searched are the user's own and those
// at the top of the mount the original path lies on.

#include "core/trash.h"

namespace Brindlecue {

class GioTrash : public Trash {
public:
    QString moveToTrash(const QString& path) override;
    QString restore(const QString& originalPath) override;
};

} // namespace Brindlecue
