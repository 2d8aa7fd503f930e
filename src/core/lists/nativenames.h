#pragma once
// File names that are not UTF-8. The program keeps paths as text, and text cannot carry a
// byte that is not UTF-8: the system's name "latin\xE9.mp3" reaches it as "latin\uFFFD.mp3",
// which names no file. Such a name is refused where it comes in (never kept under a name that
// is not the file's), and the note that says so shows the file's real name.

#include <QByteArray>
#include <QString>

#include <optional>

namespace Brindlecue::NativeNames {

// The bytes of a name shown as text: UTF-8 as it is, every other byte as \xNN.
QString shown(QByteArrayView name);

// For a path whose text stands for a name that was not UTF-8 (it holds U+FFFD and names
// nothing): that name, shown. Nothing for any other path. Looks in the folders on the way.
std::optional<QString> undecodable(const QString& path);

} // namespace Brindlecue::NativeNames
