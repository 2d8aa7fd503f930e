#include "core/applicationfolder.h"
#include "core/applicationtitle.h"
#include "app/form1.h"
#include "core/homepage.h"
#include "core/installlayout.h"
#include "core/settingsrecovery.h"
#include "core/settingsstore.h"
#include "platform/desktopurlopener.h"
#include "platform/terminationwatcher.h"
#include "platform/widgetprompts.h"

#include <QApplication>
#include <QScreen>

using namespace Brindlecue;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(ProductName));
    QApplication::setApplicationDisplayName(applicationTitle(QLatin1String(ProductName)));
    QGuiApplication::setDesktopFileName(QLatin1String(InstallLayout::DesktopFileName));

    WidgetPrompts prompts;
    DesktopUrlOpener urlOpener;
    SettingsStore settings;
    if (const auto kept = SettingsRecovery::setAsideDamaged(settings)) {
        prompts.message(applicationTitle(QLatin1String(ProductName)), *kept, Prompts::Icon::Warning);
    }

    Form1 form({prompts, urlOpener, settings, HomePage::timeSeededSource(),
                ApplicationFolder::locate(QApplication::applicationDirPath())});
    prompts.setWindow(&form);

    TerminationWatcher termination;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &form,
                     [&form] { form.close(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form] { form.saveLists(); });

    form.Form_Load();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form.move(frame.topLeft());
    }
    form.show();
    return QApplication::exec();
}
