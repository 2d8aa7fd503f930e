#pragma once
// The immediate sub-folders of one folder, as the folder scan takes them: usable names
// only, in the order a file manager shows them. A link to a folder is taken like a
// folder, except a link back to the folder itself or to one of its ancestors: following
// it would list the same folders again and again until the path grows too long.

#include <QString>
#include <QStringList>

namespace Brindlecue {

struct SubFolderListing {
    enum class Outcome {
        Listed,       // `names` holds every usable sub-folder
        Inaccessible, // permission denied, or the folder is gone (or no longer a folder)
        Failed,       // another failure; `names` holds what was read before it
    };
    Outcome outcome = Outcome::Listed;
    QStringList names;
};

// Names shorter than 260 characters, without unusable characters, never "." or "..".
SubFolderListing listSubFolders(const QString& folder);

} // namespace Brindlecue
