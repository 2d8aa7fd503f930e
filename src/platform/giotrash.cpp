#include "giotrash.h"

#include <QFile>

#include <gio/gio.h>

#include <memory>

namespace Brindlecue {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

} // namespace

QString GioTrash::moveToTrash(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("No file was named.");
    }
    const std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    GError* rawError = nullptr;
    const bool moved = g_file_trash(file.get(), nullptr, &rawError);
    const std::unique_ptr<GError, ErrorFree> error(rawError);
    if (moved) {
        return {};
    }
    return error ? QString::fromUtf8(error->message)
                 : QStringLiteral("The file could not be moved to the trash.");
}

} // namespace Brindlecue
