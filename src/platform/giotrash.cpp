#include "giotrash.h"

#include <memory>

#include <sys/stat.h>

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

bool isPresent(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QString occupied(const QString& path) {
    return QStringLiteral(
               "Something now stands at %1. It is left as it is, and the trashed file stays in the "
               "trash.")
        .arg(path);
}

} // namespace

QString GioTrash::moveToTrash(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("No file was named.");
    }
    const FilePtr file = fileAt(path);
    GError* rawError = nullptr;
    const bool moved = g_file_trash(file.get(), nullptr, &rawError);
    const ErrorPtr error(rawError);
    if (moved) {
        return {};
    }
    return error ? QString::fromUtf8(error->message)
                 : QStringLiteral("The file could not be moved to the trash.");
}

QString GioTrash::restore(const QString& originalPath) {
    if (originalPath.isEmpty()) {
        return QStringLiteral("No file was named.");
    }
    const QString target = QDir::cleanPath(QFileInfo(originalPath).absoluteFilePath());
    const std::optional<TrashRecords::Item> item = TrashRecords::lastTrashedFrom(target);
    if (!item) {
        return QStringLiteral("Nothing trashed from %1 is in the trash.").arg(target);
    }
    if (isPresent(target)) {
        return occupied(target);
    }
    const QString folder = QFileInfo(target).path();
    if (!QFileInfo(folder).isDir()) {
        return QStringLiteral("The folder %1 no longer exists, so the trashed file stays in the trash.")
            .arg(folder);
    }
    // Without G_FILE_COPY_OVERWRITE: a file that appeared meanwhile is never replaced.
    const FilePtr from = fileAt(item->file);
    const FilePtr to = fileAt(target);
    GError* rawError = nullptr;
    const bool moved = g_file_move(from.get(), to.get(),
                                   GFileCopyFlags(G_FILE_COPY_NOFOLLOW_SYMLINKS | G_FILE_COPY_ALL_METADATA),
                                   nullptr, nullptr, nullptr, &rawError);
    const ErrorPtr error(rawError);
    if (!moved) {
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_EXISTS)) {
            return occupied(target);
        }
        return QStringLiteral("The trashed file could not be put back at %1 (%2). It stays in the trash.")
            .arg(target, error ? QString::fromUtf8(error->message) : QStringLiteral("unknown failure"));
    }
    // The record goes with the file; one left behind would name a file the trash no longer holds.
    QFile::remove(item->record);
    return {};
}

} // namespace Brindlecue
