#pragma once
// Builds real folder trees for tests inside a temporary folder: paths relative to the
// tree's root, folders made as needed, files empty.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Brindlecue::Testing {

class FolderTree {
public:
    // The root, without a trailing "/".
    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return root() + QLatin1Char('/') + relative; }
    // The root or a folder below it as the lists write folders: with a trailing "/".
    QString folder(const QString& relative = {}) const {
        return relative.isEmpty() ? root() + QLatin1Char('/') : path(relative) + QLatin1Char('/');
    }

    // Entries ending with "/" are folders, the others empty files.
    bool make(const QStringList& entries) const {
        for (const QString& entry : entries) {
            const QString full = path(entry);
            if (entry.endsWith(QLatin1Char('/'))) {
                if (!QDir().mkpath(full)) {
                    return false;
                }
                continue;
            }
            QFile file(full);
            if (!QDir().mkpath(QFileInfo(full).path()) || !file.open(QIODevice::WriteOnly)) {
                return false;
            }
        }
        return true;
    }
    // A symbolic link at `relative` pointing to `target` (as written, e.g. "..").
    bool link(const QString& relative, const QByteArray& target) const {
        return ::symlink(target.constData(), QFile::encodeName(path(relative)).constData()) == 0;
    }
    // An empty file whose name is the given bytes, which need not be valid UTF-8.
    bool makeRawFile(const QByteArray& name) const {
        const int fd = ::open((QFile::encodeName(root()) + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        return fd >= 0 && ::close(fd) == 0;
    }
    // A folder whose name is the given bytes, which need not be valid UTF-8.
    bool makeRawFolder(const QByteArray& name) const {
        return ::mkdir((QFile::encodeName(root()) + '/' + name).constData(), 0755) == 0;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace Brindlecue::Testing
