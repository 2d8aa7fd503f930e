/*
 * Runs the main window's close as numbered steps under one ReportingOperation on the
 * "Form1"/"Form_QueryUnload" path. The order is: stop playback, stop Timer1, run two event passes,
 * save the file list and then the folder list, run two more event passes, and end the event loop
 * with code 0. saveLists runs only the two saves, under the same path.
 */
#include "shutdown.h"

#include "app/form1.h"
#include "core/reportingoperation.h"
#include "core/audition/clsmusic.h"
#include "core/lists/playlistpersistence.h"

#include <QCoreApplication>
#include <QTimer>

namespace Brindlecue::Shutdown {

namespace {

QString operationPath() {
    return ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("Form_QueryUnload"));
}

} // namespace

void run(Form1& form) {
    ReportingOperation op(form.errorReport(), operationPath());
    op.step(100, [&] {
        // The stop is skipped when no player exists or when it is already stopped, so a close
        // before step 128 of start-up still goes on.
        if (form.Player && form.Player->State() != PlayerState::Stopped) {
            form.Player->StopPlaying();
        }
    });
    op.step(102, [&] { form.Timer1->stop(); });
    op.step(104, [] { QCoreApplication::processEvents(); });
    op.step(106, [] { QCoreApplication::processEvents(); });
    PlaylistPersistence::saveFiles(op, form.services().settings, *form.ListView1);
    PlaylistPersistence::saveFolders(op, form.services().settings, *form.ListView3);
    op.step(128, [] { QCoreApplication::processEvents(); });
    op.step(130, [] { QCoreApplication::processEvents(); });
    op.step(134, [] { QCoreApplication::exit(0); });
}

void saveLists(Form1& form) {
    ReportingOperation op(form.errorReport(), operationPath());
    PlaylistPersistence::saveFiles(op, form.services().settings, *form.ListView1);
    PlaylistPersistence::saveFolders(op, form.services().settings, *form.ListView3);
}

} // namespace Brindlecue::Shutdown
