/*
 * Reads the stored file list and folder list back as lists of entries. Each check and each kept
 * piece is a numbered step of the calling operation. File pieces are split from the "Files" text
 * and their existence is asked for all at once. A non-blank piece is kept if it exists, or if its
 * folder is missing too, in which case it is counted as offline. Folder pieces are split and
 * rejoined from "ListView3", and every non-blank one is kept, whether it exists or not.
 */
#include "playlistpersistence.h"

#include "core/reportingoperation.h"
#include "core/settingsstore.h"
#include "listformats.h"
#include "pathtests.h"

#include <QFileInfo>

namespace Brindlecue::PlaylistPersistence {

QStringList restoreFiles(ReportingOperation& op, const SettingsStore& store, qsizetype* offline) {
    const QString text = op.value(
        142, [&] { return store.read(QLatin1String(SettingsKeys::Files), QString()); }, QString());
    // An empty or missing "Files" text gives an empty list before any splitting is done.
    if (!op.test(144, [&] { return !text.isEmpty(); })) {
        return {};
    }
    const QStringList pieces = op.value(
        146, [&] { return ListFormats::splitFiles(text); }, QStringList());
    // The existence of every piece, asked up front and in parallel (step 152 reads it).
    const QList<bool> exists = PathTests::PathsExist(pieces);
    QStringList restored;
    op.forEach(
        148, [&] { return pieces.size(); },
        [&](qsizetype position) {
            // Positions run from 1, so piece n sits at index n - 1; a position past the last piece
            // is skipped.
            if (position > pieces.size()) {
                return;
            }
            const QString& piece = pieces.at(position - 1);
            if (!op.test(150, [&] { return !piece.trimmed().isEmpty(); })) {
                return;
            }
            if (!op.test(152, [&] { return exists.at(position - 1); })) {
                // Gone from a folder that is there: dropped. On a drive or share that is not
                // mounted now (the folder is missing too): kept for when it is back.
                if (!PathTests::PathExists(QFileInfo(piece).path())) {
                    restored.append(piece);
                    if (offline != nullptr) {
                        ++*offline;
                    }
                }
                return;
            }
            op.step(154, [&] { restored.append(piece); });
        });
    return restored;
}

QStringList restoreFolders(ReportingOperation& op, const SettingsStore& store) {
    // The stored text is read twice: once here to test that it is not empty, and again inside the
    // step that splits it.
    const bool stored = op.test(
        158, [&] { return !store.read(QLatin1String(SettingsKeys::ListView3), QString()).isEmpty(); });
    if (!stored) {
        return {};
    }
    const QStringList pieces = op.value(
        160,
        [&] {
            return ListFormats::rejoinFolderPieces(
                ListFormats::splitFolders(store.read(QLatin1String(SettingsKeys::ListView3), QString())),
                PathTests::IsFolder);
        },
        QStringList());
    QStringList restored;
    op.forEach(
        162, [&] { return pieces.size(); },
        [&](qsizetype position) {
            if (position > pieces.size()) {
                return;
            }
            const QString& piece = pieces.at(position - 1);
            if (!op.test(164, [&] { return !piece.trimmed().isEmpty(); })) {
                return;
            }
            op.step(166, [&] { restored.append(piece); });
        });
    return restored;
}

} // namespace Brindlecue::PlaylistPersistence
