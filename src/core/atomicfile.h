#pragma once
// Replaces a file's whole content at once: the new content goes into a temporary file beside
// it, which is flushed to the disk and renamed over the old file only when every byte was
// written. A full disk, a read-only folder, a kill or a power cut leaves the complete old
// file or the complete new one, never a part of either. (QSaveFile and QSettings do not
// promise that: when the last buffered bytes fail to reach a full disk they still rename, and
// an empty file takes the old one's place.)

#include "core/storagefailure.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Brindlecue::AtomicFile {

// Writes `content` as the whole of `path`, making its folder when it is missing. A symbolic
// link stays a link: the file it points to is replaced. Blocks until the content is on the
// disk; nothing on success, else why not (the old file is then as it was).
std::optional<StorageFailure> replace(const QString& path, const QByteArray& content);

// Makes `folder` and its missing parents; nothing on success.
std::optional<StorageFailure> makeFolder(const QString& folder);

} // namespace Brindlecue::AtomicFile
