#pragma once
// Finds the exact length of a media file by parsing it to its end without decoding.
// Needed for files whose headers do not give a length (VBR MP3 files without a Xing
// header): parsing a 3-minute file takes some tens of milliseconds.

#include <optional>

#include <QByteArray>
#include <QDeadlineTimer>

namespace Brindlecue::Splice {

// Seconds, or nullopt when the file cannot be parsed by `deadline`. Blocks until done or
// the deadline (whichever comes first): for worker threads only.
std::optional<double> parsedLength(const QByteArray& localFileName, QDeadlineTimer deadline);

} // namespace Brindlecue::Splice
