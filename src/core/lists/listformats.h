#pragma once
// The stored text forms of the file list ("Files") and the folder list ("ListView3").

#include <QString>
#include <QStringList>

#include <functional>

namespace Brindlecue::ListFormats {

inline constexpr char FileSeparator[] = "||MySeparator12||";
inline constexpr char FolderSeparator[] = ";";

// Each entry followed by the separator, the last one included; no entries give "".
QString joinFiles(const QStringList& entries);
QString joinFolders(const QStringList& entries);

// Whether an entry survives its list's stored form whole: a file path must not hold the file
// separator, a folder path must not hold ";".
bool canHoldFile(const QString& path);
bool canHoldFolder(const QString& path);

// Split at every separator (exact, case-sensitive); empty pieces are kept.
QStringList splitFiles(const QString& text);
QStringList splitFolders(const QString& text);

// A folder whose path holds ";" was stored whole but splits into several pieces.
// Where a piece alone names no folder and joining it with the following pieces
// (by ";") names an existing folder, those pieces become one again.
QStringList rejoinFolderPieces(const QStringList& pieces,
                               const std::function<bool(const QString&)>& isFolder);

} // namespace Brindlecue::ListFormats
