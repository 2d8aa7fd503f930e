#pragma once
// Finds the exact length of a media file by parsing it to its end without decoding.
// Needed for files whose headers do not give a length (VBR MP3 files without a Xing
// header): parsing a 3-minute file takes some tens of milliseconds.

#include <QByteArray>

#include <optional>

namespace Brindlecue::Gst {

// Seconds, or nullopt when the file cannot be parsed. Blocks until done (bounded).
std::optional<double> parsedLength(const QByteArray& localFileName);

} // namespace Brindlecue::Gst
