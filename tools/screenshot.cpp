// Saves a PNG picture of the main window as it looks after start-up, with a few
// example entries in the lists. Runs with the user's settings untouched: it keeps
// its settings in a temporary folder.

#include "core/applicationfolder.h"
#include "app/form1.h"
#include "core/settingsstore.h"
#include "platform/desktopurlopener.h"
#include "platform/widgetprompts.h"
#include "core/lists/entrylistmodel.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

using namespace Brindlecue;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QTemporaryDir settingsDir;
    WidgetPrompts prompts;
    DesktopUrlOpener opener;
    SettingsStore settings(settingsDir.filePath(QStringLiteral("Tarnwick.ini")));
    // The built program's folder, with the skin, pointers and samples beside it.
    Form1 form({prompts, opener, settings, [] { return 0.5; },
                ApplicationFolder::locate(QStringLiteral(BRINDLECUE_PROGRAM_FOLDER))});
    form.Form_Load();
    form.ListView1->addAll({QStringLiteral("/home/dj/Crates/Warm-up/01 - Night Drive.mp3"),
                            QStringLiteral("/home/dj/Crates/Warm-up/02 - Low Tide (Extended Mix).mp3"),
                            QStringLiteral("/home/dj/Inbox/promo_0417_final.mp3")});
    form.ListView3->addAll(
        {QStringLiteral("/home/dj/Music/To Sort/"), QStringLiteral("/media/usb/Radio Edits/")});
    form.show();
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
