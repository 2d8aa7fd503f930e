/*
 * Turns the errno held by a StorageFailure into a short phrase a user can read, using the system's
 * own message for any errno not listed here, and tells a full disk or used-up quota apart from
 * every other failure.
 */
#include "storagefailure.h"

#include <cerrno>

#include <QtGlobal>

namespace Brindlecue {

QString StorageFailure::cause() const {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("your disk quota is used up");
    case EROFS:
        return QStringLiteral("the folder is on a read-only disk");
    case EACCES:
    case EPERM:
        return QStringLiteral("the folder may not be written to");
    case ENOTDIR:
    case EEXIST:
        return QStringLiteral("a file stands where a folder should be");
    case EISDIR:
        return QStringLiteral("a folder stands where the file should be");
    case EIO:
        return QStringLiteral("the disk reported an input/output error");
    default:
        // Any errno not named above gets the system's own text for it.
        return qt_error_string(error);
    }
}

bool StorageFailure::isFull() const {
    // Only these two count as full. A read-only disk or denied access gives false, since waiting
    // for room would not help.
    return error == ENOSPC || error == EDQUOT;
}

} // namespace Brindlecue
