#pragma once
// The freedesktop trash through GIO: restorable trash records, files on other mounts
// into that mount's own trash folder.

#include "core/trash.h"

namespace Brindlecue {

class GioTrash : public Trash {
public:
    QString moveToTrash(const QString& path) override;
};

} // namespace Brindlecue
