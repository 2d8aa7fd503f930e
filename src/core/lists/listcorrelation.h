#pragma once
// What the play list holds, worked out from a snapshot of the file list and the folder
// list: the file list's entries first, then the MP3 files of each listed folder and its
// sub-folders, level by level. Runs on a worker thread; Playlist runs it and puts the
// result in place.

#include <QString>
#include <QStringList>

namespace Brindlecue {

class ErrorSink;
class WorkProgress;

namespace ListCorrelation {

// The rebuild reports its own failures under this path.
QString operationPath();
// The extensions the rebuild looks for, separated by ";".
inline constexpr char Extensions[] = "mp3";

// The file-list entries whose folder is there (an entry on a drive that is not mounted is
// left out; one whose folder is there is kept, whether its file exists or not).
QStringList withoutOffline(const QStringList& files);

// Steps 104 to 148 of the rebuild: the play list for these lists. Blocks on the file system
// (call it on a worker thread); stops early, with what it has, when `progress` is asked to.
QStringList playListOf(const QStringList& files, const QStringList& folders, const QString& extensions,
                       ErrorSink& report, WorkProgress& progress);

} // namespace ListCorrelation
} // namespace Brindlecue
