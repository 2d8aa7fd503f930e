#pragma once
// Finds what the freedesktop trash holds from a given original path, by reading the trash
// folders' records: the user's own trash ($XDG_DATA_HOME/Trash) and, for a path on another
// mount, that mount's trash folders ($topdir/.Trash/$uid, $topdir/.Trash-$uid). Reads only;
// blocks on the file system (worker threads).

#include <QDateTime>
#include <QString>

#include <optional>

namespace Brindlecue {

class TrashRecords {
public:
    struct Item {
        // The trashed file in the trash's files folder, and its record in the info folder.
        QString file;
        QString record;
        QDateTime deleted;
    };

    // The item trashed last from `originalPath` (an absolute, clean path) whose file is still
    // in the trash; nothing when there is none.
    static std::optional<Item> lastTrashedFrom(const QString& originalPath);
};

} // namespace Brindlecue
