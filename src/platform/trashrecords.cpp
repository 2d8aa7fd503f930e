#include "trashrecords.h"

#include <memory>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace Brindlecue {

namespace {

struct KeyFileUnref {
    void operator()(GKeyFile* keyFile) const { g_key_file_unref(keyFile); }
};
struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};

// A trash folder, and the folder its records' relative paths start from.
struct TrashFolder {
    QString path;
    QString base;
};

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
    while (!deviceOf(current, device)) {
        const QString parent = QFileInfo(current).path();
        if (parent == current) {
            return {};
        }
        current = parent;
    }
    for (;;) {
        const QString parent = QFileInfo(current).path();
        dev_t parentDevice = 0;
        if (parent == current || !deviceOf(parent, parentDevice) || parentDevice != device) {
            return current;
        }
        current = parent;
    }
}

QList<TrashFolder> trashFoldersFor(const QString& originalPath) {
    const QString dataHome = QFile::decodeName(g_get_user_data_dir());
    QList<TrashFolder> folders{{dataHome + QStringLiteral("/Trash"), dataHome}};
    dev_t homeDevice = 0;
    dev_t device = 0;
    const QString top = mountTop(QFileInfo(originalPath).path(), device);
    const bool homeKnown = deviceOf(dataHome, homeDevice);
    if (!top.isEmpty() && (!homeKnown || device != homeDevice)) {
        const QString uid = QString::number(::getuid());
        folders.append({top + QStringLiteral("/.Trash/") + uid, top});
        folders.append({top + QStringLiteral("/.Trash-") + uid, top});
    }
    return folders;
}

// The original path a record names, absolute and clean; empty when it cannot be read.
QString recordedPath(GKeyFile* record, const QString& base) {
    const std::unique_ptr<gchar, Free> raw(g_key_file_get_value(record, "Trash Info", "Path", nullptr));
    if (!raw) {
        return {};
    }
    const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(QByteArray(raw.get())));
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : base + QLatin1Char('/') + path);
}

QDateTime recordedDate(GKeyFile* record) {
    const std::unique_ptr<gchar, Free> raw(
        g_key_file_get_value(record, "Trash Info", "DeletionDate", nullptr));
    return raw ? QDateTime::fromString(QString::fromUtf8(raw.get()), Qt::ISODate) : QDateTime();
}

// When the record was written, to tell apart two items trashed within the same second.
qint64 writtenAt(const QString& record) {
    struct stat info {};
    if (::stat(QFile::encodeName(record).constData(), &info) != 0) {
        return 0;
    }
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool isPresent(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

std::optional<TrashRecords::Item> TrashRecords::lastTrashedFrom(const QString& originalPath) {
    std::optional<Item> latest;
    std::tuple<qint64, qint64> latestOrder{};
    const QList<TrashFolder> folders = trashFoldersFor(originalPath);
    for (const TrashFolder& folder : folders) {
        const QDir info(folder.path + QStringLiteral("/info"));
        const QStringList names = info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files | QDir::Hidden);
        for (const QString& name : names) {
            const QString recordPath = info.filePath(name);
            const std::unique_ptr<GKeyFile, KeyFileUnref> record(g_key_file_new());
            if (!g_key_file_load_from_file(record.get(), QFile::encodeName(recordPath).constData(),
                                           G_KEY_FILE_NONE, nullptr) ||
                recordedPath(record.get(), folder.base) != originalPath) {
                continue;
            }
            const QString file = folder.path + QStringLiteral("/files/") +
                                 name.left(name.size() - qsizetype(sizeof(".trashinfo") - 1));
            if (!isPresent(file)) {
                continue;
            }
            const QDateTime deleted = recordedDate(record.get());
            const std::tuple<qint64, qint64> order{deleted.isValid() ? deleted.toSecsSinceEpoch() : 0,
                                                   writtenAt(recordPath)};
            if (!latest || order > latestOrder) {
                latest = Item{file, recordPath, deleted};
                latestOrder = order;
            }
        }
    }
    return latest;
}

} // namespace Brindlecue
