/*
 * Saves pictures as files named by the SHA-256 of their bytes, with an ending chosen from the
 * bytes or the MIME type. The same picture therefore always maps to the same path and is written
 * only once.
 */
#include "picturecache.h"

#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace Brindlecue {

namespace {

// The file name ending of a picture: from its first bytes, else from its MIME type.
QString extensionOf(const QByteArray& picture, const QString& mimeType) {
    // The leading-byte signatures decide first; the MIME type is used only when none of them
    // matches.
    if (picture.startsWith("\x89PNG\r\n\x1a\n")) {
        return QStringLiteral("png");
    }
    if (picture.startsWith("\xff\xd8\xff")) {
        return QStringLiteral("jpg");
    }
    if (picture.startsWith("GIF87a") || picture.startsWith("GIF89a")) {
        return QStringLiteral("gif");
    }
    // On a picture shorter than 12 bytes, mid() returns fewer bytes, so the check simply fails.
    if (picture.startsWith("RIFF") && picture.mid(8, 4) == "WEBP") {
        return QStringLiteral("webp");
    }
    if (picture.startsWith("BM")) {
        return QStringLiteral("bmp");
    }
    const QString type = mimeType.toLower();
    if (type == QLatin1String("image/png")) {
        return QStringLiteral("png");
    }
    if (type == QLatin1String("image/jpeg") || type == QLatin1String("image/jpg")) {
        return QStringLiteral("jpg");
    }
    // Any other type, including a GIF known only by its MIME type, gives no ending, and store()
    // writes nothing.
    return {};
}

} // namespace

PictureCache::PictureCache()
    : PictureCache(defaultFolder()) {}

PictureCache::PictureCache(QString folder)
    : m_folder(std::move(folder)) {}

QString PictureCache::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/brindlecue/art");
}

QString PictureCache::store(const QByteArray& picture, const QString& mimeType) const {
    const QString extension = extensionOf(picture, mimeType);
    // The emptiness check is needed because empty bytes with a PNG or JPEG MIME type would still
    // get an ending.
    if (picture.isEmpty() || extension.isEmpty()) {
        return {};
    }
    // The hex digest is 64 characters, and identical bytes give an identical name.
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex());
    QString path = m_folder + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    const QFileInfo existing(path);
    // An existing file of the same size counts as this picture and is not rewritten.
    if (existing.isFile() && existing.size() == picture.size()) {
        return path;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        return {};
    }
    // Written under another name and renamed: a reader never sees half a picture.
    QSaveFile file(path);
    // Any failed step returns an empty path; QSaveFile throws away its uncommitted temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size() || !file.commit()) {
        return {};
    }
    return path;
}

} // namespace Brindlecue
