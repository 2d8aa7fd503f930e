#include "cursorfile.h"

#include "core/apperror.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace Brindlecue::CursorFile {

namespace {

// The file header: reserved 0, type (1 icon, 2 cursor), image count; then one 16-byte entry an
// image: width, height (0 means 256), colours, reserved, two words (a cursor's hot spot x and
// y, an icon's planes and bit count), size and offset of the image data.
constexpr qsizetype HeaderSize = 6;
constexpr qsizetype EntrySize = 16;
constexpr quint16 IconType = 1;
constexpr quint16 CursorType = 2;

quint16 word(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint16 checkedType(const QByteArray& header) {
    if (header.size() < HeaderSize + EntrySize || word(header, 0) != 0 || word(header, 4) == 0) {
        throw AppError(QStringLiteral("not a cursor or icon file (its header is missing or damaged)"));
    }
    const quint16 type = word(header, 2);
    if (type != IconType && type != CursorType) {
        throw AppError(QStringLiteral("not a cursor or icon file (type %1)").arg(type));
    }
    return type;
}

int side(const QByteArray& header, qsizetype offset) {
    const int value = static_cast<unsigned char>(header.at(offset));
    return value == 0 ? 256 : value;
}

} // namespace

QPoint hotSpot(const QByteArray& header) {
    if (checkedType(header) == CursorType) {
        return {word(header, HeaderSize + 4), word(header, HeaderSize + 6)};
    }
    return {side(header, HeaderSize) / 2, side(header, HeaderSize + 1) / 2};
}

QCursor read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Cannot read the pointer file %1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    QPoint spot;
    try {
        spot = hotSpot(bytes);
    } catch (const AppError& error) {
        throw AppError(QStringLiteral("The pointer file %1 is %2").arg(path, error.description()));
    }
    // The picture goes through Qt's reader as an icon: the two formats differ only in the header.
    QByteArray asIcon = bytes;
    qToLittleEndian<quint16>(IconType, asIcon.data() + 2);
    QBuffer buffer(&asIcon);
    QImageReader reader(&buffer, "ico");
    const QImage image = reader.read();
    if (image.isNull()) {
        throw AppError(QStringLiteral("The pointer file %1 holds no picture Brindlecue can read: %2")
                           .arg(path, reader.errorString()));
    }
    spot.setX(qBound(0, spot.x(), image.width() - 1));
    spot.setY(qBound(0, spot.y(), image.height() - 1));
    return QCursor(QPixmap::fromImage(image), spot.x(), spot.y());
}

} // namespace Brindlecue::CursorFile
