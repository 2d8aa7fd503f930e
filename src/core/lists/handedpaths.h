#pragma once
// What a later start or another program hands the running one to open (over the session bus):
// only absolute, clean local paths ("/music/a.mp3", no "." or ".." parts, no doubled "/")
// and file: addresses of this computer are taken, at most MostPaths of them, none longer than
// a path can be; every other text is refused with why. Whether each names a file or folder
// that is there is asked later, off the GUI thread (ListCommands::openPaths).

#include "core/lists/refusednames.h"

#include <QStringList>

namespace Brindlecue::HandedPaths {

inline constexpr qsizetype MostPaths = 10000;
// In bytes, as the system counts a path (PATH_MAX).
inline constexpr qsizetype LongestPath = 4096;

struct Sorted {
    QStringList taken;
    RefusedNames refused;
};

Sorted sort(const QStringList& given);

// One text as a local path: a file: address of this computer as its path, a path as it is;
// empty when it is neither (with `why` set).
QString localPath(const QString& text, QString* why = nullptr);

} // namespace Brindlecue::HandedPaths
