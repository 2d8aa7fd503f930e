/*
 * Turns the file list and folder list into their stored text and back. Joining puts the separator
 * after every entry and splitting cuts at every separator, keeping empty pieces, so ["a","b"]
 * joined by ";" gives "a;b;" and splits back as ["a","b",""]. canHoldFile and canHoldFolder tell
 * whether an entry survives that round trip, and rejoinFolderPieces mends folder paths that held
 * ";" using the caller's isFolder test.
 */
#include "listformats.h"

namespace Brindlecue::ListFormats {

namespace {

// The length is summed first so the text is allocated once; "a" and "bc" with ";" reserve 5 and
// give "a;bc;".
QString joinWith(const QStringList& entries, QLatin1String separator) {
    qsizetype size = 0;
    for (const QString& entry : entries) {
        size += entry.size() + separator.size();
    }
    QString text;
    text.reserve(size);
    for (const QString& entry : entries) {
        text.append(entry);
        text.append(separator);
    }
    return text;
}

// How many following pieces a folder path with ";" may have been split into.
constexpr qsizetype MaxRejoinedPieces = 32;

} // namespace

QString joinFiles(const QStringList& entries) {
    return joinWith(entries, QLatin1String(FileSeparator));
}

QString joinFolders(const QStringList& entries) {
    return joinWith(entries, QLatin1String(FolderSeparator));
}

bool canHoldFile(const QString& path) {
    return !path.contains(QLatin1String(FileSeparator));
}

bool canHoldFolder(const QString& path) {
    return !path.contains(QLatin1String(FolderSeparator));
}

QStringList splitFiles(const QString& text) {
    return text.split(QLatin1String(FileSeparator), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QStringList splitFolders(const QString& text) {
    return text.split(QLatin1String(FolderSeparator), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QStringList rejoinFolderPieces(const QStringList& pieces,
                               const std::function<bool(const QString&)>& isFolder) {
    QStringList result;
    result.reserve(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        // A blank piece, or one that names a folder, is kept as it is. Otherwise the following
        // pieces are added one by one, and the first join that names a folder replaces them all;
        // the scan then resumes after the last piece used. For example, "/m/a" and "b" give
        // "/m/a;b" when that is a folder.
        if (piece.trimmed().isEmpty() || isFolder(piece)) {
            result.append(piece);
            continue;
        }
        QString joined = piece;
        qsizetype joinedUpTo = -1;
        const qsizetype last = std::min(pieces.size() - 1, i + MaxRejoinedPieces);
        for (qsizetype j = i + 1; j <= last; ++j) {
            joined += QLatin1String(FolderSeparator) + pieces.at(j);
            if (isFolder(joined)) {
                joinedUpTo = j;
                break;
            }
        }
        // When no join names a folder, the piece stays alone and the pieces after it are tested on
        // their own.
        if (joinedUpTo < 0) {
            result.append(piece);
            continue;
        }
        result.append(joined);
        i = joinedUpTo;
    }
    return result;
}

} // namespace Brindlecue::ListFormats
