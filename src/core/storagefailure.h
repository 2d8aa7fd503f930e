#pragma once
// Why something could not be stored: the folder it was meant for and the system's error, said
// the way a user understands it ("the disk is full", "the folder is read-only").

#include <QString>

namespace Brindlecue {

struct StorageFailure {
    // The folder the file was to be written in.
    QString folder;
    // The errno of the call that failed.
    int error = 0;

    // The cause in plain words.
    QString cause() const;
    // The disk was full (or the user's quota used up): worth trying again once there is room.
    bool isFull() const;
    bool operator==(const StorageFailure&) const = default;
};

} // namespace Brindlecue
