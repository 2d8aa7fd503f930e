/*
 * Puts a file into the keep folder, or a kept file back where it was, without overwriting any
 * name. keep() checks the file and the folder, then a KeepOperation renames the file into the
 * folder under the first free numbered name. Across file systems, or in copy mode, it copies to a
 * hidden, locked part-copy, checks it and gives it the first free name. The original goes only
 * after the new name is on the disk, and only if it is still the file copied. Success returns the
 * kept path with the file's identity, which putBack() checks before moving the file back under its
 * old name alone.
 */
#include "keepmover.h"

#include "core/files/filedescriptor.h"
#include "core/files/renaming.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Brindlecue {

namespace {

// Past this many numbered names the keep folder is taken to be unusable rather than searched on.
constexpr int MostNumberedNames = 10000;
// One 1 MiB buffer, allocated once per copy and reused for every read.
constexpr qsizetype CopyBlock = 1 << 20;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// The hidden file a copy is written to: removed again unless the copy got its final name.
class PartialCopy {
public:
    // Owns the part-copy's name: until completed() clears it, destruction unlinks the file, so
    // every early return in copy() takes the half-made copy away.
    explicit PartialCopy(QByteArray path)
        : m_path(std::move(path)) {}
    ~PartialCopy() {
        if (!m_path.isEmpty()) {
            ::unlink(m_path.constData());
        }
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;
    const QByteArray& path() const { return m_path; }
    void completed() { m_path.clear(); }

private:
    QByteArray m_path;
};

int renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    return Renaming::withoutReplacing(from, to);
}

// "Song.mp3" as the n-th candidate: "Song.mp3", "Song (2).mp3", "Song (3).mp3"...
QString numberedName(const QString& name, int n) {
    // Only the last dot counts, and a leading dot is no extension: "a.tar.gz" at 2 gives "a.tar
    // (2).gz", ".hidden" gives ".hidden (2)".
    if (n == 1) {
        return name;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    return QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
}

QString systemReason(int error) {
    return qt_error_string(error);
}

// What a failure to write into the keep folder means for the user.
QString writeFailure(int error, const QString& folder, const QString& path) {
    // Permission and read-only errors are laid on the folder, a full disk or quota on the lack of
    // space, and anything else on the file, with the system's reason.
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("The keep folder %1 cannot be written to (%2), so %3 was left where it was.")
            .arg(folder, systemReason(error), path);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("There is not enough space in the keep folder %1 for %2, so the file was left "
                              "where it was.")
            .arg(folder, path);
    default:
        return QStringLiteral(
                   "%1 could not be put into the keep folder %2 (%3), so it was left where it was.")
            .arg(path, folder, systemReason(error));
    }
}

QString vanished(const QString& path) {
    return QStringLiteral("The file %1 no longer exists.").arg(path);
}

// Copies what `in` holds, to its end, to `out`; 0 or errno (ECANCELED when asked to stop).
int copyData(int in, int out, qint64 size, qint64& copied, KeepMover::Control* control) {
    QByteArray block(CopyBlock, Qt::Uninitialized);
    copied = 0;
    for (;;) {
        if (control != nullptr && control->stop.load()) {
            return ECANCELED;
        }
        // Reads to the end of the file rather than to `size`, so `copied` shows whether the file
        // grew or shrank meanwhile; EINTR retries the read.
        const ssize_t got = ::read(in, block.data(), static_cast<size_t>(block.size()));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            return 0;
        }
        // A short write is taken up again from where it stopped, so each block is written whole or
        // the copy fails.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out, block.constData() + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            written += put;
        }
        copied += got;
        if (control != nullptr && control->progress) {
            control->progress(copied, size);
        }
    }
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file, unchanged: a rewrite of the same size still moves the change time.
bool unchanged(const struct stat& before, const struct stat& now) {
    return before.st_dev == now.st_dev && before.st_ino == now.st_ino && before.st_size == now.st_size &&
           sameTime(before.st_mtim, now.st_mtim) && sameTime(before.st_ctim, now.st_ctim);
}

// Part-copies (".Song.mp3.keeping-XXXXXX") that no copy holds any more: left by a program that
// was killed. A copy under way holds a lock on its part-copy, so it is never taken.
void removeAbandonedCopies(const QString& folder) {
    // A dot, a name, ".keeping-", then the six characters mkostemp puts in place of XXXXXX.
    static const QRegularExpression partial(QStringLiteral("^\\..+\\.keeping-[A-Za-z0-9]{6}$"));
    const FileDescriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isOpen()) {
        return;
    }
    // readdir gets a duplicate of the descriptor, because closedir closes the one it was given,
    // while `dir` stays open for openat and unlinkat.
    DIR* listing = ::fdopendir(::dup(dir.get()));
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] != '.' || !partial.match(QFile::decodeName(entry->d_name)).hasMatch()) {
            continue;
        }
        // O_NOFOLLOW and S_ISREG let only a regular file be removed, and O_NONBLOCK stops a FIFO
        // of that name from making the open wait. The non-blocking exclusive lock is granted only
        // when no running copy holds one.
        const FileDescriptor file(
            ::openat(dir.get(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (file.isOpen() && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(dir.get(), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// Holds references to the caller's folder and path, so it must not outlive them; both callers make
// it on the stack and use it at once. m_names is 1 for a single fixed name, MostNumberedNames
// otherwise.
class KeepOperation {
public:
    // Into `folder` under the file's own name, or a numbered one when `numbered`; else under
    // `name` only.
    KeepOperation(const QString& folder, const QString& path, QString name = {}, bool numbered = true)
        : m_folder(folder)
        , m_path(path)
        , m_name(name.isEmpty() ? QFileInfo(path).fileName() : std::move(name))
        , m_names(numbered ? MostNumberedNames : 1) {}

    // A rename keeps the file's inode and copies nothing. Each candidate is claimed without
    // replacing, so EEXIST, or ENOTEMPTY for a folder of that name, moves on to the next number;
    // EXDEV turns the move into copy-and-remove.
    KeepMover::Outcome move(KeepMover::Control* control) const {
        struct stat file {};
        // A file gone before the move gives the "no longer exists" message.
        if (::lstat(native(m_path).constData(), &file) != 0) {
            return failedToRead(errno);
        }
        for (int n = 1; n <= m_names; ++n) {
            const QString target = candidate(n);
            const int error = renameWithoutReplacing(native(m_path), native(target));
            if (error == 0) {
                // Both names are on the disk before the move counts as done.
                Renaming::syncFolder(native(m_folder));
                Renaming::syncFolder(native(QFileInfo(m_path).path()));
                // The rename moved its change time on.
                ::lstat(native(target).constData(), &file);
                // The identity is taken after the rename, so it holds the change time putBack will
                // compare.
                return kept(target, file);
            }
            if (error == EXDEV) {
                return copy(true, control);
            }
            if (error != EEXIST && error != ENOTEMPTY) {
                return failed(error);
            }
        }
        // Every numbered name was taken.
        return tooManyNames();
    }

    // Copies the file into the keep folder, and with `removeOriginal` then removes it.
    KeepMover::Outcome copy(bool removeOriginal, KeepMover::Control* control) const {
        // fstat is done on the open descriptor, so every later check is about the file actually
        // read.
        const FileDescriptor source(::open(native(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat before {};
        if (source.get() < 0 || ::fstat(source.get(), &before) != 0) {
            return failedToRead(errno);
        }
        if (!S_ISREG(before.st_mode)) {
            return notAFile();
        }
        // Part-copies left by killed runs are cleared before a new one is made, so hidden files do
        // not pile up.
        removeAbandonedCopies(m_folder);
        // mkostemp replaces the trailing XXXXXX in `temporary` in place, and PartialCopy then owns
        // that exact name.
        QByteArray temporary =
            native(m_folder + QStringLiteral("/.") + m_name + QStringLiteral(".keeping-XXXXXX"));
        FileDescriptor target(::mkostemp(temporary.data(), O_CLOEXEC));
        if (target.get() < 0) {
            return {{}, writeFailure(errno, m_folder, m_path)};
        }
        PartialCopy partial(temporary);
        // Held while the copy is under way: a part-copy nobody holds was abandoned.
        ::flock(target.get(), LOCK_EX | LOCK_NB);

        qint64 copied = 0;
        if (const int error = copyData(source.get(), target.get(), before.st_size, copied, control)) {
            // ECANCELED comes only from the stop flag; in both cases `partial` removes the
            // part-copy on return.
            return error == ECANCELED ? stopped() : copyFailed(error);
        }
        struct stat after {};
        struct stat written {};
        if (::fstat(source.get(), &after) != 0 || ::fstat(target.get(), &written) != 0) {
            return copyFailed(errno);
        }
        // Inode, size, modification and change time are compared, so a rewrite while copying is
        // caught even at the same size.
        if (!unchanged(before, after)) {
            return changedMeanwhile();
        }
        // `copied` counts the bytes read up to the end, `written` what landed in the copy; both
        // must equal the size taken before the copy began.
        if (copied != before.st_size || written.st_size != before.st_size) {
            return {{},
                    QStringLiteral(
                        "The copy of %1 in the keep folder %2 came out at another size than the file "
                        "(%3 bytes instead of %4). The copy was removed and the file left where it was.")
                        .arg(m_path, m_folder)
                        .arg(written.st_size)
                        .arg(before.st_size)};
        }
        // The copy takes the original's permissions and times (a kept file is the same file), and
        // is on the disk before the original goes.
        ::fchmod(target.get(), before.st_mode & 07777);
        // futimens takes the access time, then the modification time.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ::futimens(target.get(), times);
        if (::fsync(target.get()) != 0) {
            return copyFailed(errno);
        }
        // close() reports a late write error, so a copy whose last data failed is not given a
        // name.
        if (const int error = target.close()) {
            return copyFailed(error);
        }

        QString keptAt;
        // As in move(): the first free candidate is claimed without replacing, and the loop ends
        // with it.
        for (int n = 1; n <= m_names && keptAt.isEmpty(); ++n) {
            const QString name = candidate(n);
            const int error = renameWithoutReplacing(partial.path(), native(name));
            if (error == 0) {
                keptAt = name;
            } else if (error != EEXIST && error != ENOTEMPTY) {
                return copyFailed(error);
            }
        }
        if (keptAt.isEmpty()) {
            return tooManyNames();
        }
        // From here the copy has its final name and PartialCopy leaves it alone; each later
        // failure unlinks keptAt by hand.
        partial.completed();
        // The new name is on the disk before the original goes: after a power loss there is the
        // copy, the original, or both, never neither.
        if (const int error = Renaming::syncFolder(native(m_folder))) {
            ::unlink(native(keptAt).constData());
            return copyFailed(error);
        }
        struct stat kept {};
        if (::lstat(native(keptAt).constData(), &kept) != 0) {
            return copyFailed(errno);
        }
        if (!removeOriginal) {
            // Copy mode: the original stays, and the outcome names the copy.
            return this->kept(keptAt, kept);
        }
        // The path must still name the file copied, as it was.
        struct stat now {};
        const bool there = ::lstat(native(m_path).constData(), &now) == 0;
        if (!there && errno == ENOENT) {
            // Someone else removed it meanwhile: the copy is all there is now.
            return this->kept(keptAt, kept);
        }
        // A different file at the path, or the same one changed since the copy began, is not
        // removed: the copy is taken back.
        if (!there || !unchanged(before, now)) {
            ::unlink(native(keptAt).constData());
            return changedMeanwhile();
        }
        if (::unlink(native(m_path).constData()) != 0) {
            const int error = errno;
            // Removed by someone else between lstat and unlink: the copy stays as the only one.
            if (error == ENOENT) {
                return this->kept(keptAt, kept);
            }
            ::unlink(native(keptAt).constData());
            return {
                {},
                QStringLiteral("%1 was copied into the keep folder %2 but could not be removed from where "
                               "it was (%3). The copy was taken back and the file left where it was.")
                    .arg(m_path, m_folder, systemReason(error))};
        }
        // Syncs the original's folder so that the removal lasts through a power loss.
        Renaming::syncFolder(native(QFileInfo(m_path).path()));
        return this->kept(keptAt, kept);
    }

    // Static, so keep() can report a file already in the keep folder without any operation.
    static KeepMover::Outcome kept(const QString& keptAt, const struct stat& file) {
        KeepMover::Outcome outcome{keptAt, {}};
        outcome.identity = FileIdentity::of(file);
        return outcome;
    }
    KeepMover::Outcome stopped() const {
        return {
            {},
            QStringLiteral("The copy of %1 into the keep folder %2 was stopped, as Brindlecue was closing; "
                           "the file was left where it was.")
                .arg(m_path, m_folder)};
    }
    KeepMover::Outcome changedMeanwhile() const {
        return {{},
                QStringLiteral("%1 changed while it was copied into the keep folder %2. The copy was removed "
                               "and the file left where it was.")
                    .arg(m_path, m_folder)};
    }
    KeepMover::Outcome failed(int error) const {
        // ENOENT from a rename may mean the file or the target folder is missing; the user hears
        // that the file vanished only when the file itself is gone.
        if (error == ENOENT && !QFileInfo::exists(m_path)) {
            return {{}, vanished(m_path)};
        }
        return {{}, writeFailure(error, m_folder, m_path)};
    }
    KeepMover::Outcome failedToRead(int error) const {
        if (error == ENOENT) {
            return {{}, vanished(m_path)};
        }
        return {{},
                QStringLiteral("The file %1 could not be read (%2), so it was not kept.")
                    .arg(m_path, systemReason(error))};
    }
    KeepMover::Outcome copyFailed(int error) const { return {{}, writeFailure(error, m_folder, m_path)}; }
    KeepMover::Outcome notAFile() const {
        return {{}, QStringLiteral("%1 is not a file that can be kept.").arg(m_path)};
    }
    KeepMover::Outcome tooManyNames() const {
        // With one allowed name, as putBack uses it, running out of names means that one name was
        // taken.
        if (m_names == 1) {
            return {{},
                    QStringLiteral("Something now stands at %1/%2; nothing was overwritten.")
                        .arg(m_folder, m_name)};
        }
        return {{},
                QStringLiteral("The keep folder %1 already holds too many files named like %2.")
                    .arg(m_folder, m_name)};
    }

private:
    QString candidate(int n) const { return m_folder + QLatin1Char('/') + numberedName(m_name, n); }

    const QString& m_folder;
    const QString& m_path;
    QString m_name;
    int m_names;
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

KeepMover::KeepMover(QString keepFolder)
    : m_folder(std::move(keepFolder)) {
    // Trailing slashes go, except from a lone "/", so candidate() joins with exactly one '/':
    // "/music/keep//" becomes "/music/keep".
    while (m_folder.size() > 1 && m_folder.endsWith(QLatin1Char('/'))) {
        m_folder.chop(1);
    }
}

KeepMover::Outcome KeepMover::keep(const QString& path, Mode mode, Control* control) const {
    if (path.isEmpty()) {
        return {{}, QStringLiteral("No file was named.")};
    }
    if (m_folder.isEmpty()) {
        return {{}, QStringLiteral("No keep folder is chosen.")};
    }
    struct stat file {};
    // stat follows a symbolic link, so these checks are about its target.
    if (::stat(native(path).constData(), &file) != 0) {
        return {{},
                errno == ENOENT ? vanished(path)
                                : QStringLiteral("The file %1 could not be read (%2), so it was not kept.")
                                      .arg(path, systemReason(errno))};
    }
    if (!S_ISREG(file.st_mode)) {
        return {{}, QStringLiteral("%1 is not a file that can be kept.").arg(path)};
    }
    struct stat folder {};
    if (::stat(native(m_folder).constData(), &folder) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return {{}, QStringLiteral("The keep folder %1 does not exist.").arg(m_folder)};
        }
        return {
            {},
            QStringLiteral("The keep folder %1 cannot be reached (%2).").arg(m_folder, systemReason(errno))};
    }
    if (!S_ISDIR(folder.st_mode)) {
        return {{}, QStringLiteral("The keep folder %1 is not a folder.").arg(m_folder)};
    }
    struct stat home {};
    // The file's folder is the keep folder itself (same device and inode, so another path to it
    // counts too): nothing moves, and the outcome gives the file as kept where it is, with
    // alreadyThere set.
    if (::stat(native(QFileInfo(path).absolutePath()).constData(), &home) == 0 && sameFile(home, folder)) {
        Outcome outcome = KeepOperation::kept(path, file);
        outcome.alreadyThere = true;
        return outcome;
    }

    const KeepOperation operation(m_folder, path);
    return mode == Mode::Move ? operation.move(control) : operation.copy(false, control);
}

// Moves the file back only if it is still the very file kept: a regular file with the same device,
// inode, size and change time. The old folder must exist and the old name be free, a dangling
// symbolic link counting as taken. Only the old name is tried, with no numbering, so a name taken
// meanwhile gives a message rather than a file landing elsewhere.
KeepMover::Outcome KeepMover::putBack(const QString& keptAt, const FileIdentity& identity,
                                      const QString& originalPath, Control* control) {
    struct stat kept {};
    if (::lstat(native(keptAt).constData(), &kept) != 0) {
        return {{}, QStringLiteral("The kept file %1 is no longer there.").arg(keptAt)};
    }
    if (!identity.matches(kept)) {
        return {{},
                QStringLiteral("%1 is no longer the file Brindlecue kept there, so it was left as it is.")
                    .arg(keptAt)};
    }
    const QFileInfo original(originalPath);
    const QString folder = original.absolutePath();
    if (!original.dir().exists()) {
        return {{}, QStringLiteral("The folder %1 is gone, so %2 stays where it is.").arg(folder, keptAt)};
    }
    if (original.exists() || original.isSymLink()) {
        return {{}, QStringLiteral("Something now stands at %1; nothing was overwritten.").arg(originalPath)};
    }
    const KeepOperation operation(folder, keptAt, original.fileName(), false);
    return operation.move(control);
}

} // namespace Brindlecue
