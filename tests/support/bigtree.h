#pragma once
// A folder tree large enough that scanning it takes a while (thousands of files in hundreds
// of folders), for tests that act while a scan still runs. The files are empty.

#include "support/foldertree.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace Brindlecue::Testing {

struct BigTree {
    static constexpr int Groups = 40;
    static constexpr int FoldersPerGroup = 30;
    static constexpr int FilesPerFolder = 25;
    static constexpr int FileCount = Groups * FoldersPerGroup * FilesPerFolder;

    // Makes the tree under `relative` of `tree`: group/folder/track files.
    static bool make(const FolderTree& tree, const QString& relative) {
        for (int group = 1; group <= Groups; ++group) {
            for (int folder = 1; folder <= FoldersPerGroup; ++folder) {
                const QString path =
                    tree.path(QStringLiteral("%1/g%2/f%3").arg(relative).arg(group).arg(folder));
                if (!QDir().mkpath(path)) {
                    return false;
                }
                for (int file = 1; file <= FilesPerFolder; ++file) {
                    QFile track(QStringLiteral("%1/t%2.mp3").arg(path).arg(file));
                    if (!track.open(QIODevice::WriteOnly)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
};

} // namespace Brindlecue::Testing
