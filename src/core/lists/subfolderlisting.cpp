/*
 * Lists the sub-folder names of one folder through opendir and readdir. It skips "." and "..",
 * anything that is not a folder, names with unusable bytes and names of 260 characters or more,
 * then sorts what it keeps naturally. Links and entries of unknown type are resolved with fstatat.
 * A link that lands on the folder or one of its ancestors is left out, compared by device and
 * inode.
 */
#include "subfolderlisting.h"

#include "folderscan.h"
#include "pathtests.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Brindlecue {

namespace {

// Lets unique_ptr close the folder on every return out of listSubFolders.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

constexpr qsizetype NameLimit = 260;

using Identity = std::pair<dev_t, ino_t>;

// The folder and each of its ancestors ("/", "/a", "/a/b", ...), as the file system
// identifies them.
QList<Identity> folderAndAncestors(const QString& folder) {
    // For "/a/b" this stats "/", "/a" and "/a/b"; a path that cannot be stat'ed adds no identity.
    QList<Identity> identities;
    QString prefix = QStringLiteral("/");
    const auto addIdentity = [&identities](const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            identities.append({info.st_dev, info.st_ino});
        }
    };
    addIdentity(prefix);
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += part;
        addIdentity(prefix);
        prefix += QLatin1Char('/');
    }
    return identities;
}

bool isDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

SubFolderListing listSubFolders(const QString& folder) {
    SubFolderListing listing;
    const DirHandle dir(::opendir(QFile::encodeName(folder).constData()));
    if (!dir) {
        // A denied, missing or non-folder path is Inaccessible; any other opendir errno is Failed,
        // with no names.
        const bool inaccessible = errno == EACCES || errno == EPERM || errno == ENOENT || errno == ENOTDIR;
        listing.outcome =
            inaccessible ? SubFolderListing::Outcome::Inaccessible : SubFolderListing::Outcome::Failed;
        return listing;
    }
    // Filled on the first link that resolves to a folder, so a folder without such links never
    // stats its ancestors.
    std::optional<QList<Identity>> ancestors;
    for (;;) {
        errno = 0; // readdir() tells the end of the folder from a failure only through errno
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                listing.outcome = SubFolderListing::Outcome::Failed;
            }
            break;
        }
        const char* raw = entry->d_name;
        if (isDot(raw)) {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            // fstatat with flags 0 follows a link, so the type and identity are those of its
            // target; a failed stat counts as not a folder.
            isFolder = ::fstatat(::dirfd(dir.get()), raw, &info, 0) == 0 && S_ISDIR(info.st_mode);
            if (isFolder && entry->d_type == DT_LNK) {
                if (!ancestors) {
                    ancestors = folderAndAncestors(folder);
                }
                isFolder = !ancestors->contains(Identity{info.st_dev, info.st_ino});
            }
        }
        if (!isFolder || FolderScan::HasUnusableChars(QByteArrayView(raw))) {
            continue;
        }
        const QString name = QFile::decodeName(raw);
        // A name of 260 characters or more is skipped, not cut.
        if (name.size() < NameLimit) {
            listing.names.append(name);
        }
    }
    // Sorted after a readdir failure too, so Failed still gives the names it read, in order.
    PathTests::sortNaturally(listing.names);
    return listing;
}

} // namespace Brindlecue
