#include "app/program.h"
#include "core/appcore.h"
#include "core/applicationfolder.h"
#include "core/applicationtitle.h"
#include "core/installlayout.h"
#include "core/messenger.h"
#include "core/settingsrecovery.h"
#include "core/settingsstore.h"
#include "platform/terminationwatcher.h"
#include "ui/form1.h"

#include <QApplication>

using namespace Brindlecue;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(ProductName));
    QApplication::setApplicationDisplayName(applicationTitle(QLatin1String(ProductName)));
    QGuiApplication::setDesktopFileName(QLatin1String(InstallLayout::DesktopFileName));

    SettingsStore settings;
    Program program(
        {&settings, ApplicationFolder::locate(QApplication::applicationDirPath()), nullptr, {}, true});
    if (const auto kept = SettingsRecovery::setAsideDamaged(settings)) {
        program.core().messenger().tell(*kept, Prompts::Icon::Warning);
    }

    TerminationWatcher termination;
    Form1& window = program.window();
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &window,
                     [&window] { window.close(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&program] { program.core().saveLists(); });

    program.start();
    return QApplication::exec();
}
