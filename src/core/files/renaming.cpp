#include "renaming.h"

#include "core/files/filedescriptor.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace Brindlecue::Renaming {

int withoutReplacing(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system that cannot rename without replacing: a hard link claims the name
    // atomically too, and the old name goes once the new one holds the file.
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0) {
        return errno;
    }
    if (::unlinkat(fromFolder, from, 0) != 0) {
        const int error = errno;
        ::unlinkat(toFolder, to, 0);
        return error;
    }
    return 0;
}

int withoutReplacing(const QByteArray& from, const QByteArray& to) {
    return withoutReplacing(AT_FDCWD, from.constData(), AT_FDCWD, to.constData());
}

int syncFolder(int folder) {
    return ::fsync(folder) == 0 ? 0 : errno;
}

int syncFolder(const QByteArray& path) {
    const FileDescriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.isOpen() ? syncFolder(folder.get()) : errno;
}

} // namespace Brindlecue::Renaming
