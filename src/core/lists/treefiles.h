#pragma once
// The files of scanned folders that the lists take: for each folder in order, the names
// ListFiles gives for the patterns, all in one order by name (not type by type), less names
// beginning with "~" and hidden regular files (attribute word 34), as normalised full paths. Shared by the
// play-list rebuild, "Add All MP3 File(s) In Folder" and drops onto the file list, each with its own step
// numbers.

#include <QString>
#include <QStringList>

#include <functional>

namespace Brindlecue {

class ReportingOperation;
class WorkProgress;

namespace TreeFiles {

struct Steps {
    int folderLoop;    // the loop over the folders
    int dropSeparator; // the folder without its trailing "/"
    int listNames;     // ListFiles
    int tildeTest;     // a name beginning with "~"
    int join;          // folder, "/" and name
    int testAndAdd;    // the attribute test (and the open test) and the add
};

enum class OpenTest { No, Yes };

// `folders` end with "/" as the scan leaves them. `add` receives the paths of one folder
// at a time, in order. Runs on a worker thread; stops early when `progress` is asked to.
void collect(ReportingOperation& op, const QStringList& folders, const QStringList& patterns,
             OpenTest openTest, const Steps& steps, WorkProgress& progress,
             const std::function<void(const QStringList&)>& add);

} // namespace TreeFiles
} // namespace Brindlecue
