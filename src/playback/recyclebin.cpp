/*
 * Handles the discard button. It names the file (the player's, or else the selected file-list
 * entry), releases it from the player, moves it to the trash, drops its list entries when the move
 * succeeded, and starts the next intro. Each numbered step runs through a ReportingOperation bound
 * to the form's error report.
 */
#include "recyclebin.h"

#include "core/apperror.h"
#include "core/applicationtitle.h"
#include "app/form1.h"
#include "core/reportingoperation.h"
#include "core/prompts.h"
#include "core/trash.h"
#include "core/audition/clsmusic.h"
#include "playback/transportcaptions.h"
#include "core/lists/entrylistmodel.h"

#include <QPushButton>

namespace Brindlecue::RecycleBin {

namespace {

// The only mode SendToRecycleBin accepts.
constexpr int ToTrashWithoutAsking = 1;

// The playing file when the player has one (its entry may be in no visible list);
// otherwise the file-list entry the user selected.
QString fileToDiscard(const Form1& form) {
    // The playing file comes first, because its entry may sit in no visible list.
    if (form.Player && !form.Player->fileName().isEmpty()) {
        return form.Player->fileName();
    }
    const qsizetype selected = form.ListView1->selectedPosition();
    // List positions start at 1, so a value below 1 means nothing is selected.
    if (selected < 1) {
        throw AppError(QStringLiteral("No entry of the file list is selected."));
    }
    return form.ListView1->text(selected);
}

void removeEntries(EntryListModel& list, const QString& path) {
    // Walks from the end, so removing an entry does not shift the positions still to be checked.
    // Every duplicate goes. Example: matches at 2 and 5 are removed as 5, then 2.
    for (qsizetype position = list.count(); position >= 1; --position) {
        if (list.text(position) == path) {
            list.remove(position);
        }
    }
}

} // namespace

QString SendToRecycleBin(Trash& trash, const QString& path, int mode) {
    // Any other mode gets a reason back, and the file is left untouched.
    if (mode != ToTrashWithoutAsking) {
        return QStringLiteral("Only moving to the trash is supported.");
    }
    return trash.moveToTrash(path);
}

void PushButton8_Click(Form1& form) {
    ReportingOperation op(form.errorReport(), ReportingOperation::path(QStringLiteral("Form1"),
                                                                       QStringLiteral("PushButton8_Click")));
    const QString path = op.value(
        100, [&] { return fileToDiscard(form); }, QString());
    bool moved = false;
    op.step(102, [&] {
        if (path.isEmpty()) {
            return; // no file is named, so none is touched
        }
        if (form.Player && form.Player->fileName() == path) {
            form.Player->Release(); // a file still open in the player is let go before it moves
        }
        const QString why = SendToRecycleBin(*form.trash, path, ToTrashWithoutAsking);
        // The flag carries the outcome to step 104, so the entries stay listed when the file
        // stayed where it was.
        moved = why.isEmpty();
        if (!moved) {
            form.services().prompts.message(
                applicationTitle(QLatin1String(ProductName)),
                QStringLiteral("\u201c%1\u201d could not be moved to the trash and was left where it is:\n%2")
                    .arg(path, why),
                Prompts::Icon::Warning);
        }
    });
    op.step(104, [&] {
        if (moved) {
            removeEntries(*form.ListView1, path);
        }
    });
    // Runs whether or not a file moved, so the next intro starts in either case and the transport
    // captions are reset after it.
    op.step(106, [&] { form.PlayTheFile(false, true); });
    op.step(108, [&] { form.PushButton1->setText(QLatin1String(TransportCaptions::StopPlaying)); });
    op.step(110, [&] { form.PushButton4->setText(QLatin1String(TransportCaptions::Pause)); });
}

} // namespace Brindlecue::RecycleBin
