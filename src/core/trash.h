#pragma once
// The desktop's trash: moves a file where the file manager can restore it from, and puts back
// exactly the item such a move made. Both block until the move is done, so callers run them on
// a worker thread (implementations are safe to call from any thread). Never deletes anything
// permanently and never overwrites: when a move cannot be made, the file stays where it is.

#include "core/files/fileidentity.h"

#include <QString>

namespace Brindlecue {

class Trash {
public:
    // What one move to the trash made: the file in the trash (the trash keeps the inode the
    // file had, as a rename does) and its record.
    struct Item {
        QString original;
        QString file;
        QString record;
        FileIdentity identity = {};
        bool isKnown() const { return !file.isEmpty(); }
    };
    struct Moved {
        // Empty on success; otherwise why the file could not be moved (it is left in place).
        QString why;
        // What the move made; unknown when the trash could not be searched for it afterwards.
        Item item = {};
    };

    virtual ~Trash() = default;
    virtual Moved moveToTrash(const QString& path) = 0;
    // Moves the item back to its original path, only when it is still the file that move made
    // and nothing now stands at that path. Empty on success; otherwise why it could not be put
    // back (it then stays in the trash).
    virtual QString restore(const Item& item) = 0;
};

} // namespace Brindlecue
