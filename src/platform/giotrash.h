#pragma once
// The freedesktop trash through GIO: restorable trash records, files on other mounts
// into that mount's own trash folder.
//
// A move remembers the item it made (the trash keeps the file's device and inode), and putting
// back moves exactly that item with a rename that never replaces, after checking the trash
// folder as the trash specification asks (trashrecords.h). It reads the trash folders
// themselves rather than GIO's trash:/// location, which needs the desktop's virtual file
// system daemon: trashing works without it, so putting back does too.

#include "core/trash.h"

namespace Brindlecue {

class GioTrash : public Trash {
public:
    Moved moveToTrash(const QString& path) override;
    QString restore(const Item& item) override;
};

} // namespace Brindlecue
