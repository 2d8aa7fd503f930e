#pragma once
// The freedesktop trash folders and what they hold. A trash folder is used only as the trash
// specification allows: the user's own ($XDG_DATA_HOME/Trash) and, for a file on another mount,
// $topdir/.Trash/$uid (when $topdir/.Trash is a real folder with the sticky bit) or
// $topdir/.Trash-$uid; each a real folder, not a symbolic link, owned by the user, which no one
// else may write to (nor its files/ and info/ folders). Blocks on the file system (worker
// threads).

#include "core/trash.h"

#include <QString>

#include <optional>

namespace Brindlecue {

class TrashRecords {
public:
    // Empty when the trash folder `folder` (holding files/ and info/) may be used; otherwise why
    // it may not.
    static QString unusable(const QString& folder);
    // The item a move to the trash made of the file of `device` and `inode` that was at
    // `original` (an absolute, clean path): the trash keeps the file's inode, as a rename does.
    // Nothing when no usable trash folder for that path holds it.
    static std::optional<Trash::Item> find(const QString& original, quint64 device, quint64 inode);
};

} // namespace Brindlecue
