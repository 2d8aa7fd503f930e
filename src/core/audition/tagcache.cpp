/*
 * Caches tags by path. request() asks the reader at most once for each path that is neither known
 * nor pending. keep() is fed by both reader signals: it stores the outcome, drops the oldest paths
 * beyond Kept and announces the path. Request numbers are ignored, and answers are matched by
 * path.
 */
#include "tagcache.h"

namespace Brindlecue {

TagCache::TagCache(TagReader& reader, QObject* parent)
    : QObject(parent)
    , m_reader(reader) {
    connect(&reader, &TagReader::tagsRead, this,
            [this](quint64, const QString& path, const MediaTags& tags) { keep(path, tags); });
    // A failed read is stored as empty tags, so the file counts as known and is not asked for
    // again.
    connect(&reader, &TagReader::tagsFailed, this,
            [this](quint64, const QString& path, const QString&) { keep(path, {}); });
}

void TagCache::request(const QString& path) {
    if (path.isEmpty() || m_known.contains(path) || m_reading.contains(path)) {
        return;
    }
    m_reading.insert(path);
    m_reader.read(path);
}

std::optional<MediaTags> TagCache::tags(const QString& path) const {
    const auto known = m_known.constFind(path);
    return known != m_known.constEnd() ? std::optional<MediaTags>(*known) : std::nullopt;
}

QString TagCache::heading(const MediaTags& tags) {
    // An artist without a title still gives an empty heading.
    if (tags.title.isEmpty()) {
        return {};
    }
    return tags.artist.isEmpty() ? tags.title : tags.artist + QStringLiteral(" \u2013 ") + tags.title;
}

void TagCache::keep(const QString& path, const MediaTags& tags) {
    m_reading.remove(path);
    // m_order records the order of first storing, not of use. Storing a known path again keeps its
    // place, so the 257th distinct path evicts the first one stored.
    if (!m_known.contains(path)) {
        m_order.append(path);
    }
    m_known.insert(path, tags);
    while (m_order.size() > Kept) {
        m_known.remove(m_order.takeFirst());
    }
    emit tagsKnown(path);
}

} // namespace Brindlecue
