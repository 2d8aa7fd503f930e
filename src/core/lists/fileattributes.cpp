/*
 * Builds a Windows-style attribute word from POSIX lstat, stat and access. A link is marked
 * ReparsePoint and then judged by its target. A folder gets Directory, a regular file Archive, a
 * dot name Hidden (and System too for a folder), and a path the process cannot write gets
 * ReadOnly. Trailing slashes are stripped first, and isRootFolder compares a folder with its "..".
 */
#include "fileattributes.h"

#include "core/apperror.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Brindlecue::FileAttributes {

namespace {

QString withoutTrailingSeparators(const QString& path) {
    qsizetype end = path.size();
    // One character is always kept, so "/" stays "/", while "/a//" becomes "/a".
    while (end > 1 && path.at(end - 1) == QLatin1Char('/')) {
        --end;
    }
    return path.left(end);
}

} // namespace

bool hasHiddenName(const QString& path) {
    const QString trimmed = withoutTrailingSeparators(path);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    // With no slash, lastIndexOf gives -1 and the first character is tested; "/" has nothing after
    // its slash and is not hidden.
    return trimmed.size() > slash + 1 && trimmed.at(slash + 1) == QLatin1Char('.');
}

int attributeWord(const QString& path) {
    const QString trimmed = withoutTrailingSeparators(path);
    const QByteArray native = QFile::encodeName(trimmed);
    struct stat link {};
    // An empty path or a failed lstat (no such entry) throws instead of giving a word.
    if (trimmed.isEmpty() || ::lstat(native.constData(), &link) != 0) {
        throw AppError(QStringLiteral("File not found: ") + path);
    }
    struct stat target = link;
    int word = 0;
    if (S_ISLNK(link.st_mode)) {
        word |= ReparsePoint;
        if (::stat(native.constData(), &target) != 0) {
            target = link; // a dangling link reads as the link itself
        }
    }
    if (S_ISDIR(target.st_mode)) {
        word |= Directory;
    } else if (S_ISREG(target.st_mode)) {
        word |= Archive;
    }
    if (hasHiddenName(trimmed)) {
        word |= Hidden;
        if (word & Directory) {
            word |= System;
        }
    }
    if (::access(native.constData(), W_OK) != 0) {
        word |= ReadOnly;
    }
    return word;
}

bool isRootFolder(const QString& path) {
    const QString trimmed = withoutTrailingSeparators(path);
    struct stat folder {};
    struct stat parent {};
    if (::stat(QFile::encodeName(trimmed).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        ::stat(QFile::encodeName(trimmed + QStringLiteral("/..")).constData(), &parent) != 0) {
        return false;
    }
    // The root is its own parent; a mount point lies on another device than its parent.
    return folder.st_dev != parent.st_dev || folder.st_ino == parent.st_ino;
}

} // namespace Brindlecue::FileAttributes
