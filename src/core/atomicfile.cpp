/*
 * Replaces a file's content with one rename. The bytes go to a hidden temporary file in the same
 * folder and are synced. That file is renamed over the target, and the folder is synced. Missing
 * folders are created first. A read-only or full disk is reported before writing, as a
 * StorageFailure naming the folder and the errno. On any early return, TemporaryFile closes and
 * unlinks the temporary file.
 */
#include "atomicfile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "core/files/filedescriptor.h"

namespace Brindlecue::AtomicFile {

namespace {

constexpr mode_t NewFileMode = 0666; // less the umask, as for any new file
constexpr int NameAttempts = 100;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Loops because write may take fewer bytes than asked. EINTR retries, and any other error returns
// false with errno still set for the caller.
bool writeAll(int fd, const QByteArray& content) {
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A full disk is told before a temporary file of many megabytes is written into it.
struct TemporaryFile {
    QByteArray path;
    FileDescriptor fd;
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path.isEmpty()) {
            fd.close();
            ::unlink(path.constData());
        }
    }
};

// Returns the errno to report: EROFS for a read-only file system, or ENOSPC when free blocks times
// fragment size fall short. Root counts f_bfree; others count only f_bavail. For example, 100 free
// blocks of 4096 bytes hold 409,600 bytes.
std::optional<int> lacksRoom(const QByteArray& folder, qsizetype bytes) {
    struct statvfs disk {};
    if (::statvfs(folder.constData(), &disk) != 0) {
        return std::nullopt; // the write itself will say
    }
    if ((disk.f_flag & ST_RDONLY) != 0) {
        return EROFS;
    }
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    if (bytes > 0 &&
        static_cast<unsigned long long>(blocks) * disk.f_frsize < static_cast<unsigned long long>(bytes)) {
        return ENOSPC;
    }
    return std::nullopt;
}

} // namespace

std::optional<StorageFailure> makeFolder(const QString& folder) {
    const QString clean = QFileInfo(folder).absoluteFilePath();
    // Creates each prefix of the absolute path in turn, after the leading '/'; for example, /a/b
    // makes /a and then /a/b. EEXIST is not a failure, and the final stat catches a path that
    // exists as a file.
    qsizetype from = 1;
    while (from <= clean.size()) {
        qsizetype end = clean.indexOf(QLatin1Char('/'), from);
        if (end < 0) {
            end = clean.size();
        }
        const QByteArray part = native(clean.left(end));
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            return StorageFailure{clean.left(end), errno};
        }
        from = end + 1;
    }
    struct stat info {};
    if (::stat(native(clean).constData(), &info) != 0) {
        return StorageFailure{clean, errno};
    }
    if (!S_ISDIR(info.st_mode)) {
        return StorageFailure{clean, ENOTDIR};
    }
    return std::nullopt;
}

std::optional<StorageFailure> replace(const QString& path, const QByteArray& content) {
    QString target = QFileInfo(path).absoluteFilePath();
    // A link is followed, so the rename replaces the file it points to and keeps the link itself.
    if (const QFileInfo link(target); link.isSymLink()) {
        target = link.symLinkTarget();
    }
    const QFileInfo file(target);
    const QString folder = file.absolutePath();
    if (auto failure = makeFolder(folder)) {
        return failure;
    }
    const QByteArray nativeFolder = native(folder);
    if (const auto error = lacksRoom(nativeFolder, content.size())) {
        return StorageFailure{folder, *error};
    }
    const auto failed = [&folder](int error) { return StorageFailure{folder, error}; };

    // The temporary file, removed again unless it took the file's place.
    TemporaryFile temporary;
    // O_EXCL with a random base-36 suffix: a name already taken draws another, up to 100 tries.
    // Any other open error ends the replace.
    for (int attempt = 0; temporary.fd.get() < 0 && attempt < NameAttempts; ++attempt) {
        temporary.path = native(folder + QStringLiteral("/.") + file.fileName() + QStringLiteral(".new-") +
                                QString::number(QRandomGenerator::global()->generate(), 36));
        temporary.fd = FileDescriptor(::open(
            temporary.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, NewFileMode));
        if (temporary.fd.get() < 0 && errno != EEXIST) {
            return failed(errno);
        }
    }
    if (temporary.fd.get() < 0) {
        return failed(EEXIST);
    }
    // The old file's permissions carry over to the new one.
    struct stat old {};
    if (::stat(native(target).constData(), &old) == 0) {
        ::fchmod(temporary.fd.get(), old.st_mode & 07777);
    }
    if (!writeAll(temporary.fd.get(), content) || ::fsync(temporary.fd.get()) != 0) {
        return failed(errno);
    }
    if (const int error = temporary.fd.close(); error != 0) {
        return failed(error);
    }
    if (::rename(temporary.path.constData(), native(target).constData()) != 0) {
        return failed(errno);
    }
    // Clearing the path stops the destructor from unlinking what is now the target.
    temporary.path.clear();
    // The new name reaches the disk too (after a power cut the old name could come back).
    const FileDescriptor folderFd(::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0) {
        ::fsync(folderFd.get());
    }
    return std::nullopt;
}

} // namespace Brindlecue::AtomicFile
