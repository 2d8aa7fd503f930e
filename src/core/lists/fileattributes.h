#pragma once
// The attribute word of a file or folder, built from what the file system tells, so the
// playlist's rules on hidden and system folders and hidden files read the same on every
// desktop: 16 folder, 2 hidden (name begins with "."), 4 system (a hidden folder),
// 32 archive (a regular file), 1 read-only (no write permission), 1024 reparse point
// (a symbolic link).

#include <QString>

namespace Brindlecue::FileAttributes {

inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Directory = 16;
inline constexpr int Archive = 32;
inline constexpr int ReparsePoint = 1024;

// A hidden folder (22) and a hidden folder reached through a link (1046): never scanned.
inline constexpr int HiddenSystemFolder = Directory | Hidden | System;
inline constexpr int LinkedHiddenSystemFolder = HiddenSystemFolder | ReparsePoint;
// A hidden regular file (34): never listed.
inline constexpr int HiddenArchiveFile = Archive | Hidden;

// The attribute word of the path (a trailing "/" is ignored, so a link is read as a link).
// Throws AppError when nothing exists at the path.
int attributeWord(const QString& path);
// The last name of the path begins with "." (a trailing "/" is ignored): only such a path
// can carry the hidden attribute, so the rules that look for it can skip the others cheaply.
bool hasHiddenName(const QString& path);
// "/" or a mount point. False when the path cannot be read.
bool isRootFolder(const QString& path);

} // namespace Brindlecue::FileAttributes
