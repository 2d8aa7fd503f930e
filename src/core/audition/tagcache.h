#pragma once
// The tags of the files heard lately (artist, title, album, picture), read once each by the
// tag reader off this thread, for the status line and the desktop's media widgets.

#include "core/audition/tagreader.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

namespace Brindlecue {

class TagCache : public QObject {
    Q_OBJECT
public:
    explicit TagCache(TagReader& reader, QObject* parent = nullptr);

    // Reads the file's tags unless they are known or on their way.
    void request(const QString& path);
    // The tags, when they are known (a file that could not be read has empty tags).
    std::optional<MediaTags> tags(const QString& path) const;
    // "Artist – Title", or the title alone; empty when the file says neither.
    static QString heading(const MediaTags& tags);

signals:
    void tagsKnown(const QString& path);

private:
    static constexpr qsizetype Kept = 256;
    void keep(const QString& path, const MediaTags& tags);

    TagReader& m_reader;
    QHash<QString, MediaTags> m_known;
    QStringList m_order;
    QSet<QString> m_reading;
};

} // namespace Brindlecue
