#pragma once
// The desktop's trash: moves a file where the file manager can restore it from.
// Blocks until the move is done, so callers run it on a worker thread (implementations are
// safe to call from any thread). Never deletes anything permanently: when the move cannot be
// made, the file stays where it is.

#include <QString>

namespace Brindlecue {

class Trash {
public:
    virtual ~Trash() = default;
    // Empty on success; otherwise why the file could not be moved (it is left in place).
    virtual QString moveToTrash(const QString& path) = 0;
};

} // namespace Brindlecue
