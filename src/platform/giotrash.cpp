/*
 * Moves files into the freedesktop trash through GIO and puts them back. Trashing reads the file's
 * device and inode before the move, then asks TrashRecords for the item with that identity.
 * Putting back checks the trash folder first. It then checks that exact item again inside the
 * opened files folder and renames it to its old place without replacing anything. Last, it removes
 * the item's record.
 */
#include "giotrash.h"

#include "core/files/filedescriptor.h"
#include "core/files/renaming.h"

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "trashrecords.h"

namespace Brindlecue {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using FilePtr = std::unique_ptr<GFile, ObjectUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

FilePtr fileAt(const QString& path) {
    return FilePtr(g_file_new_for_path(QFile::encodeName(path).constData()));
}

QString occupied(const QString& path) {
    return QStringLiteral(
               "Something now stands at %1. It is left as it is, and the trashed file stays in the "
               "trash.")
        .arg(path);
}

// O_DIRECTORY makes the open fail on anything but a folder; callers that pass O_NOFOLLOW also
// refuse a symbolic link as the last part of the path.
FileDescriptor openFolder(const QString& path, int extraFlags = 0) {
    return FileDescriptor(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags));
}

} // namespace

Trash::Moved GioTrash::moveToTrash(const QString& path) {
    if (path.isEmpty()) {
        return {QStringLiteral("No file was named."), {}};
    }
    const QString original = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The identity is read before trashing because afterwards nothing stands at the original path;
    // when lstat fails, no record is looked up and the result names only the original path.
    struct stat before {};
    const bool known = ::lstat(QFile::encodeName(original).constData(), &before) == 0;
    const FilePtr file = fileAt(original);
    GError* rawError = nullptr;
    const bool moved = g_file_trash(file.get(), nullptr, &rawError);
    const ErrorPtr error(rawError);
    if (!moved) {
        return {error ? QString::fromUtf8(error->message)
                      : QStringLiteral("The file could not be moved to the trash."),
                {}};
    }
    Moved result;
    if (known) {
        if (const auto item = TrashRecords::find(original, static_cast<quint64>(before.st_dev),
                                                 static_cast<quint64>(before.st_ino))) {
            result.item = *item;
        }
    }
    // The original path is set on every success, whether or not a record was found.
    result.item.original = original;
    return result;
}

QString GioTrash::restore(const Item& item) {
    if (!item.isKnown()) {
        return QStringLiteral("Where the trash keeps %1 is not known, so it stays in the trash (the file "
                              "manager's trash can put it back).")
            .arg(item.original);
    }
    const QFileInfo inTrash(item.file);
    // Example: an item at /m/Trash/files/a.txt gives inTrash.path() /m/Trash/files and folder
    // /m/Trash, the trash folder TrashRecords checks.
    const QString folder = QFileInfo(inTrash.path()).path();
    if (const QString problem = TrashRecords::unusable(folder); !problem.isEmpty()) {
        return QStringLiteral("The trash folder %1 is not one Brindlecue may use (%2), so nothing was "
                              "taken out of it.")
            .arg(folder, problem);
    }
    // The identity check below and the rename both work through this one opened folder, so the
    // item checked is the item moved; the name is looked at without following a link.
    const FileDescriptor files = openFolder(inTrash.path(), O_NOFOLLOW);
    const QByteArray name = QFile::encodeName(inTrash.fileName());
    struct stat now {};
    if (!files.isOpen() || ::fstatat(files.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !item.identity.matches(now)) {
        return QStringLiteral("The file trashed from %1 is no longer in the trash (it was put back or "
                              "removed there).")
            .arg(item.original);
    }
    const QFileInfo target(item.original);
    const FileDescriptor destination = openFolder(target.path());
    if (!destination.isOpen()) {
        return QStringLiteral("The folder %1 no longer exists, so the trashed file stays in the trash.")
            .arg(target.path());
    }
    const int error = Renaming::withoutReplacing(files.get(), name.constData(), destination.get(),
                                                 QFile::encodeName(target.fileName()).constData());
    // The rename reports EEXIST or ENOTEMPTY when something already stands at the original path;
    // that thing is left untouched.
    if (error == EEXIST || error == ENOTEMPTY) {
        return occupied(item.original);
    }
    if (error != 0) {
        return QStringLiteral("The trashed file could not be put back at %1 (%2). It stays in the trash.")
            .arg(item.original, qt_error_string(error));
    }
    Renaming::syncFolder(destination.get());
    // The record goes with the file; one left behind would name a file the trash no longer holds.
    const FileDescriptor records = openFolder(QFileInfo(item.record).path(), O_NOFOLLOW);
    // A record folder that cannot be opened leaves the record behind; the file is already back, so
    // the empty string still reports success.
    if (records.isOpen()) {
        ::unlinkat(records.get(), QFile::encodeName(QFileInfo(item.record).fileName()).constData(), 0);
    }
    return {};
}

} // namespace Brindlecue
