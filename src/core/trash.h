#pragma once
// The desktop's trash: moves a file where the file manager can restore it from, and puts back
// a file this program moved there. Both block until the move is done, so callers run them on
// a worker thread (implementations are safe to call from any thread). Never deletes anything
// permanently and never overwrites: when a move cannot be made, the file stays where it is.

#include <QString>

namespace Brindlecue {

class Trash {
public:
    virtual ~Trash() = default;
    // Empty on success; otherwise why the file could not be moved (it is left in place).
    virtual QString moveToTrash(const QString& path) = 0;
    // Moves the file that was trashed from `originalPath` back there; of several trashed from
    // that path, the one trashed last. Empty on success; otherwise why it could not be put back
    // (nothing is in the trash from that path, or something now stands there, which is left
    // as it is); the file then stays in the trash.
    virtual QString restore(const QString& originalPath) = 0;
};

} // namespace Brindlecue
