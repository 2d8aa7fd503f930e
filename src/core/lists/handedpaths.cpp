/*
 * Turns texts handed in from outside into local paths. localPath accepts a file: address of this
 * computer or a plain path, and refuses anything empty, too long in encoded bytes, relative or not
 * in clean form. sort runs localPath over at most MostPaths texts, splitting them into taken paths
 * and refused names with their reasons.
 */
#include "handedpaths.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QUrl>

namespace Brindlecue::HandedPaths {

namespace {

// Equal to its cleaned form, allowing one trailing "/" that cleanPath drops: "/music/" passes,
// while "/music//" (cleaned to "/music") and "/a/../b" fail.
bool isClean(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    return path == clean || (path.endsWith(QLatin1Char('/')) && path.chopped(1) == clean);
}

} // namespace

QString localPath(const QString& text, QString* why) {
    const auto refuse = [why](const QString& reason) {
        if (why != nullptr) {
            *why = reason;
        }
        return QString();
    };
    QString path = text;
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text, QUrl::StrictMode);
        // A file: address naming another host is refused even if it is well formed.
        const bool here = url.host().isEmpty() || url.host() == QLatin1String("localhost");
        if (!url.isValid() || !url.isLocalFile() || !here) {
            return refuse(QStringLiteral("not the address of a file on this computer"));
        }
        path = url.toLocalFile();
    }
    if (path.trimmed().isEmpty()) {
        return refuse(QStringLiteral("an empty name"));
    }
    // Counted in the file system's encoded bytes, so a name of many multi-byte characters can
    // exceed LongestPath with fewer than 4096 characters.
    if (QFile::encodeName(path).size() > LongestPath) {
        return refuse(QStringLiteral("longer than a path can be"));
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        return refuse(QStringLiteral("not a full path from \u201c/\u201d"));
    }
    if (!isClean(path) || path.contains(QChar::Null)) {
        return refuse(
            QStringLiteral("not a plain path (it holds \u201c.\u201d, \u201c..\u201d or \u201c//\u201d)"));
    }
    return path;
}

Sorted sort(const QStringList& given) {
    Sorted sorted;
    // Texts beyond MostPaths are never examined; only their count reaches the refused note.
    const qsizetype read = std::min(given.size(), MostPaths);
    for (qsizetype i = 0; i < read; ++i) {
        QString why;
        const QString path = localPath(given[i], &why);
        if (path.isEmpty()) {
            // The refused text is cut to LongestPath characters, so an overlong input does not
            // grow the note without bound.
            sorted.refused.add(given[i].left(LongestPath), why);
        } else {
            sorted.taken.append(path);
        }
    }
    if (given.size() > read) {
        sorted.refused.addUnread(given.size() - read, MostPaths);
    }
    return sorted;
}

} // namespace Brindlecue::HandedPaths
