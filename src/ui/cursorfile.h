#pragma once
// Reads a Windows cursor (.cur) or icon (.ico) file as a pointer with its hot spot.
// Qt's image plugin reads the picture but drops the hot spot a cursor file names in its
// header, so the header is read here: a cursor keeps the point its maker chose (the tip of
// the finger, say); an icon, which names none, is held at its centre.

#include <QCursor>
#include <QPoint>
#include <QString>

class QByteArray;

namespace Brindlecue::CursorFile {

// The hot spot of the first image, read from the file's header. Throws AppError when the
// header is not that of a cursor or icon file.
QPoint hotSpot(const QByteArray& header);

// The pointer made of the file's first image and its hot spot (kept inside the image).
// Throws AppError, naming the file, when it cannot be read or is no cursor or icon file.
QCursor read(const QString& path);

} // namespace Brindlecue::CursorFile
