#pragma once
// Which file a move made: its device and inode, which a rename keeps, with its size and change
// time, so that another file that got the same inode number later is not taken for it.

#include <QtGlobal>

#include <sys/stat.h>

namespace Brindlecue {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 changed = 0; // the change time, nanoseconds since the epoch

    static FileIdentity of(const struct stat& info) {
        return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
                static_cast<qint64>(info.st_size),
                static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    }
    bool isKnown() const { return inode != 0; }
    // `info` is this file, unchanged, and a regular file.
    bool matches(const struct stat& info) const {
        return S_ISREG(info.st_mode) && isKnown() && of(info) == *this;
    }
    bool operator==(const FileIdentity&) const = default;
};

} // namespace Brindlecue
