#include "desktopurlopener.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <gio/gio.h>

#include <memory>

namespace Brindlecue {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// The program the desktop opens this kind of file or folder with; null when there is none.
std::unique_ptr<GAppInfo, ObjectUnref> defaultHandler(const QString& path) {
    const std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    const std::unique_ptr<GFileInfo, ObjectUnref> info(g_file_query_info(
        file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (!info) {
        return nullptr;
    }
    const char* type = g_file_info_get_content_type(info.get());
    return std::unique_ptr<GAppInfo, ObjectUnref>(
        type != nullptr ? g_app_info_get_default_for_type(type, FALSE) : nullptr);
}

} // namespace

bool DesktopUrlOpener::open(const QUrl& url) {
    if (!url.isLocalFile()) {
        return QDesktopServices::openUrl(url);
    }
    // A local file or folder opens only when the desktop has a program for it (a file manager
    // for a folder); starting a launcher that then finds none would report success.
    const auto handler = defaultHandler(url.toLocalFile());
    if (!handler) {
        return false;
    }
    const std::unique_ptr<GFile, ObjectUnref> file(
        g_file_new_for_path(QFile::encodeName(url.toLocalFile()).constData()));
    GList files{file.get(), nullptr, nullptr};
    return g_app_info_launch(handler.get(), &files, nullptr, nullptr) != FALSE;
}

} // namespace Brindlecue
