#pragma once
// The user's trash as the desktop keeps it under the test's own XDG_DATA_HOME: where it is,
// and the names of the files it holds.

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace Brindlecue::Testing {

inline QString trashFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// The names of the files in the trash.
inline QStringList trashed() {
    return QDir(trashFolder() + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace Brindlecue::Testing
