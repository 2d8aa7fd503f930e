#include "applicationfolder.h"

#include <QDir>
#include <QFileInfo>

namespace Brindlecue::ApplicationFolder {

namespace {

bool holdsProgramFiles(const QDir& folder) {
    return QFileInfo(folder.filePath(QStringLiteral("Samples"))).isDir() ||
           QFileInfo(folder.filePath(QStringLiteral("x/o.cjs"))).isFile() ||
           QFileInfo(folder.filePath(QStringLiteral("HAND-M.CUR"))).isFile();
}

} // namespace

QString locate(const QString& executableFolder) {
    const QDir beside(executableFolder);
    if (holdsProgramFiles(beside)) {
        return executableFolder;
    }
    // Set by the build: the data folder seen from the folder the program is installed in.
    QString installed = QDir::cleanPath(beside.filePath(QStringLiteral(BRINDLECUE_DATA_FROM_BINARY)));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    return executableFolder;
}

} // namespace Brindlecue::ApplicationFolder
