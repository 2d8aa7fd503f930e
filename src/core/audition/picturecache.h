#pragma once
// Keeps the pictures media files carry as files of their own, named by their content
// ($XDG_CACHE_HOME/brindlecue/art/<hash>.<type>), because desktop media widgets show a picture
// from a local path (MPRIS's art URL). Each picture is written once, whole or not at all; any
// thread may store. Blocks on the disk.

#include <QByteArray>
#include <QString>

namespace Brindlecue {

class PictureCache {
public:
    // The user's cache folder.
    PictureCache();
    explicit PictureCache(QString folder);

    static QString defaultFolder();
    const QString& folder() const { return m_folder; }

    // The file holding `picture`, written now unless it already is. Empty when the picture is
    // of no image type known here or cannot be written. `mimeType` is what the media file says
    // the picture is; the picture's own first bytes count first.
    QString store(const QByteArray& picture, const QString& mimeType) const;

private:
    QString m_folder;
};

} // namespace Brindlecue
