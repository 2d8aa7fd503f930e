/*
 * Finds files that were moved to the freedesktop trash. For a path, trashFoldersFor lists the home
 * trash and, when the path lies on another device, the two per-user folders at that mount's top.
 * unusable() rejects any folder that breaks the ownership and permission rules. find() then scans
 * each usable files/ folder for an entry with the same device and inode, and builds the item with
 * its matching .trashinfo path.
 */
#include "trashrecords.h"

#include "core/files/filedescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace Brindlecue {

namespace {

bool deviceOf(const QString& path, dev_t& device) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    device = info.st_dev;
    return true;
}

// The top folder of the mount that holds `path` (or its nearest existing ancestor).
QString mountTop(const QString& path, dev_t& device) {
    QString current = path;
    // First climbs to the nearest ancestor that exists: given /media/disk/gone with gone missing,
    // the search starts at /media/disk.
    while (!deviceOf(current, device)) {
        const QString parent = QFileInfo(current).path();
        // The root is its own parent, so when nothing up to it can be read, the top is empty.
        if (parent == current) {
            return {};
        }
        current = parent;
    }
    // Then climbs while the parent is on the same device; the last folder before the device
    // changes is the mount's top.
    for (;;) {
        const QString parent = QFileInfo(current).path();
        dev_t parentDevice = 0;
        if (parent == current || !deviceOf(parent, parentDevice) || parentDevice != device) {
            return current;
        }
        current = parent;
    }
}

QStringList trashFoldersFor(const QString& originalPath) {
    const QString dataHome = QFile::decodeName(g_get_user_data_dir());
    QStringList folders{dataHome + QStringLiteral("/Trash")};
    dev_t homeDevice = 0;
    dev_t device = 0;
    const QString top = mountTop(QFileInfo(originalPath).path(), device);
    const bool homeKnown = deviceOf(dataHome, homeDevice);
    // Topdir folders are added only when the mount top is known and either its device differs from
    // the home's or the home's device cannot be read.
    if (!top.isEmpty() && (!homeKnown || device != homeDevice)) {
        const QString uid = QString::number(::getuid());
        folders.append(top + QStringLiteral("/.Trash/") + uid);
        folders.append(top + QStringLiteral("/.Trash-") + uid);
    }
    return folders;
}

// Empty when `path` is a real folder of the user's that no one else may write to.
QString ownFolderProblem(const QString& path) {
    struct stat info {};
    // lstat, not stat, so a symbolic link is seen as itself and rejected instead of followed.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return QStringLiteral("%1 cannot be read (%2)").arg(path, qt_error_string(errno));
    }
    if (S_ISLNK(info.st_mode)) {
        return QStringLiteral("%1 is a symbolic link").arg(path);
    }
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("%1 is not a folder").arg(path);
    }
    if (info.st_uid != ::getuid()) {
        return QStringLiteral("%1 belongs to someone else").arg(path);
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return QStringLiteral("others may write to %1").arg(path);
    }
    return {};
}

} // namespace

QString TrashRecords::unusable(const QString& folder) {
    // $topdir/.Trash/$uid lies in a folder all users share: it counts only with the sticky bit,
    // which keeps one user from renaming another's entries.
    const QFileInfo trash(folder);
    // Applies only to $topdir/.Trash/$uid, recognised by its parent folder being named .Trash.
    if (trash.dir().dirName() == QLatin1String(".Trash")) {
        const QString shared = trash.path();
        struct stat info {};
        if (::lstat(QFile::encodeName(shared).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            (info.st_mode & S_ISVTX) == 0) {
            return QStringLiteral("%1 is not a real folder with the sticky bit").arg(shared);
        }
    }
    // The folder and both of its subfolders must each pass; the first problem found is returned.
    for (const QString& path :
         {folder, folder + QStringLiteral("/files"), folder + QStringLiteral("/info")}) {
        if (QString problem = ownFolderProblem(path); !problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

std::optional<Trash::Item> TrashRecords::find(const QString& original, quint64 device, quint64 inode) {
    for (const QString& folder : trashFoldersFor(original)) {
        if (!unusable(folder).isEmpty()) {
            continue;
        }
        const QString filesPath = folder + QStringLiteral("/files");
        // O_NOFOLLOW makes the open fail when files/ is a symbolic link by now, and the entries
        // are then examined relative to this descriptor.
        const FileDescriptor files(::open(QFile::encodeName(filesPath).constData(),
                                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!files.isOpen()) {
            continue;
        }
        // fdopendir takes over the descriptor it is given, so it gets a duplicate; closedir closes
        // that copy while `files` closes its own.
        DIR* listing = ::fdopendir(::dup(files.get()));
        if (listing == nullptr) {
            continue;
        }
        std::optional<Trash::Item> found;
        while (const dirent* entry = ::readdir(listing)) {
            struct stat info {};
            // AT_SYMLINK_NOFOLLOW together with S_ISREG keeps only regular files, so a link cannot
            // be matched in place of the file.
            if (::fstatat(files.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                static_cast<quint64>(info.st_dev) != device || static_cast<quint64>(info.st_ino) != inode ||
                !S_ISREG(info.st_mode)) {
                continue;
            }
            const QString name = QFile::decodeName(entry->d_name);
            // The info path follows the trash naming: files/<name> is described by
            // info/<name>.trashinfo.
            found = Trash::Item{original, filesPath + QLatin1Char('/') + name,
                                folder + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"),
                                FileIdentity::of(info)};
            break;
        }
        ::closedir(listing);
        // The first usable folder that holds the file wins, and the home trash is searched first.
        if (found) {
            return found;
        }
    }
    return std::nullopt;
}

} // namespace Brindlecue
