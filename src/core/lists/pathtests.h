#pragma once
// Simple questions to the file system, and path tidying. None of them shows anything;
// the tests answer "no" instead of failing.

#include <QString>
#include <QList>
#include <QStringList>

namespace Brindlecue {

class EntryListModel;

namespace PathTests {

// Something (file, folder, anything stat() sees) exists at the path.
bool PathExists(const QString& path);
// The path names a folder (following symbolic links).
bool IsFolder(const QString& path);
// The path names something the program can open that is not a folder.
bool FileExists(const QString& path);
// Collapses doubled "/" in one left-to-right pass ("a///b" gives "a//b").
QString NormalizePath(const QString& path);
// Names (not paths) of the openable files of `folder` that match the wildcard `pattern`
// (case-insensitive, "*.*" matches every name), hidden ones included, no folders,
// in the order a file manager shows them. A folder that cannot be listed gives no names.
// Throws AppError for an empty pattern.
QStringList ListFiles(const QString& folder, const QString& pattern);
// Some entry's text equals `text` exactly (case-sensitive).
bool ListContainsText(const EntryListModel& list, const QString& text);

// PathExists of every path, in order. Long lists are asked on several threads at once:
// at start-up a file list of many thousand entries waits mostly on the file system.
QList<bool> PathsExist(const QStringList& paths);

// Sorts names as a file manager shows them: case-insensitive natural order.
void sortNaturally(QStringList& names);

} // namespace PathTests
} // namespace Brindlecue
