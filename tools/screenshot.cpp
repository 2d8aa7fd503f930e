// Saves a PNG picture of the main window with a few example entries in the lists, playing on
// in one of the sample files (its overview drawn). Runs with the user's settings untouched:
// it keeps its settings in a temporary folder, and plays into a silent output.

#include "app/program.h"
#include "core/appcore.h"
#include "core/audition/heardsong.h"
#include "core/applicationfolder.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/playlist.h"
#include "core/settingsstore.h"
#include "ui/form1.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Brindlecue;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    qputenv("BRINDLECUE_AUDIO_SINK", "fakesink sync=true");
    const QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath(QStringLiteral("Tarnwick.ini")));
    // The built program's folder, with the skin, pointers and samples beside it.
    Program program({&settings, ApplicationFolder::locate(QStringLiteral(BRINDLECUE_PROGRAM_FOLDER)), nullptr,
                     [] { return 0.5; }, false});
    int result = 0;
    bool movedOn = false;
    QObject::connect(&program.core(), &AppCore::ready, &app, [&] {
        Playlist& lists = program.core().lists();
        lists.files().addAll({QStringLiteral("/home/dj/Crates/Warm-up/01 - Night Drive.mp3"),
                              QStringLiteral("/home/dj/Crates/Warm-up/02 - Low Tide (Extended Mix).mp3"),
                              QStringLiteral("/home/dj/Crates/Warm-up/03 - Glass Harbour.mp3"),
                              QStringLiteral("/home/dj/Crates/Peak/01 - Northbound (Club Mix).mp3"),
                              QStringLiteral("/home/dj/Crates/Peak/02 - Paper Lanterns.mp3"),
                              QStringLiteral("/home/dj/Crates/Peak/03 - Salt and Static.mp3"),
                              QStringLiteral("/home/dj/Inbox/promo_0417_final.mp3"),
                              QStringLiteral("/home/dj/Inbox/promo_0418_radio_edit.mp3")});
        lists.folders().addAll({QStringLiteral("/home/dj/Music/To Sort/"),
                                QStringLiteral("/media/usb/Radio Edits/"),
                                QStringLiteral("/home/dj/Music/Vinyl Rips/")});
        const QString sample =
            program.core().applicationFolder() + QStringLiteral("/Samples/04 Backbeat Groove.mp3");
        // A window grown beyond its designed size: the lists take the room.
        program.window().resize(Form1::designedSize() + QSize(120, 140));
        const auto save = [&] {
            if (!program.window().grab().save(output, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", argv[1]);
                result = 1;
            }
            QApplication::exit(result);
        };
        // The sample plays; once its overview is drawn, it plays on from a third of the way.
        HeardSong& song = program.core().heardSong();
        QObject::connect(&song, &HeardSong::changed, &app, [&app, &movedOn, &song, save] {
            const HeardSong::Shown shown = song.shown();
            if (movedOn || !shown.overview || shown.duration <= 0.0) {
                return;
            }
            movedOn = true;
            song.playOnFrom(shown.duration / 3);
            QTimer::singleShot(1500, &app, save);
        });
        program.open({sample}, true, false);   // as "brindlecue --start FILE" does
        QTimer::singleShot(20000, &app, save); // whatever it shows by then
    });
    program.start();
    QApplication::exec();
    return result;
}
