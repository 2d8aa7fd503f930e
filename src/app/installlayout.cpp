/*
 * Finds the data folder relative to the executable's folder, and falls back to the executable's
 * folder when that data folder is missing.
 */
#include "installlayout.h"

#include <QDir>
#include <QFileInfo>

namespace Brindlecue::InstallLayout {

QString applicationFolder(const QString& executableFolder) {
    const QString installed =
        QDir::cleanPath(executableFolder + QLatin1Char('/') + QLatin1String(BRINDLECUE_DATA_FROM_BIN));
    return QFileInfo(installed).isDir() ? installed : executableFolder;
}

} // namespace Brindlecue::InstallLayout
