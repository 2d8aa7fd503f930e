/*
 * Brings the program up in a fixed order. A command line that asks only for text is answered by a
 * plain core application, with no window. Otherwise the GUI application is named, the command line
 * is parsed and refused arguments are reported on stderr. A second start hands its paths over to
 * the running instance and ends. Then a damaged settings file is reported, the program is built,
 * and the termination, session-save and hand-over requests are tied to the window before the event
 * loop runs.
 */
#include "app/commandline.h"
#include "app/program.h"
#include "core/appcore.h"
#include "core/applicationfolder.h"
#include "core/applicationtitle.h"
#include "core/installlayout.h"
#include "core/messenger.h"
#include "core/settingsrecovery.h"
#include "core/settingsstore.h"
#include "platform/singleinstance.h"
#include "platform/terminationwatcher.h"
#include "platform/widgetprompts.h"
#include "ui/form1.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

using namespace Brindlecue;

namespace {
// How long a second termination signal waits for the last save before the program ends.
constexpr std::chrono::milliseconds LastSaveWait{2000};
} // namespace

int main(int argc, char* argv[]) {
    if (CommandLine::asksOnlyForText(argc, argv)) {
        // No window, so no display is needed: answered and ended by the parser.
        QCoreApplication text(argc, argv);
        QCoreApplication::setApplicationName(QLatin1String(ProductName));
        QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLECUE_VERSION));
        CommandLine::parse(text);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(ProductName));
    QApplication::setApplicationDisplayName(applicationTitle(QLatin1String(ProductName)));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLECUE_VERSION));
    QGuiApplication::setDesktopFileName(QLatin1String(InstallLayout::DesktopFileName));
    // The command line is parsed before the instance check, so that a second start has its paths
    // and start flag ready to hand over.
    const CommandLine line = CommandLine::parse(app);
    for (const QString& argument : line.refused) {
        std::fprintf(stderr, "brindlecue: %s names no local file or folder; it is left out.\n",
                     argument.toLocal8Bit().constData());
    }

    // One Brindlecue per session: a later start hands its command line over and ends.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::Running) {
        if (SingleInstance::handOver(line.paths, line.start)) {
            return 0;
        }
        // Reached only when another instance holds the claim but the hand-over fails; the program
        // then ends with status 1.
        WidgetPrompts().message(applicationTitle(QLatin1String(ProductName)),
                                QStringLiteral("Brindlecue is already running but does not answer. End it "
                                               "and start Brindlecue again."),
                                Prompts::Icon::Warning);
        return 1;
    }

    SettingsStore settings;
    Program program(
        {&settings, ApplicationFolder::locate(QApplication::applicationDirPath()), nullptr, {}, true});
    if (const auto kept = SettingsRecovery::setAsideDamaged(settings)) {
        program.core().messenger().tell(*kept, Prompts::Icon::Warning);
    }

    TerminationWatcher termination;
    // The last save is taken from the core once, here, and is given up to LastSaveWait (2000 ms)
    // to finish.
    termination.setLastSave([save = program.core().lastSave()] { save(LastSaveWait); });
    Form1& window = program.window();
    // A termination request closes the window the same way the user would, so the usual close
    // handling runs.
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &window,
                     [&window] { window.close(); });
    // When the desktop session asks the program to commit its data, both lists are written at
    // once.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&program] { program.core().saveLists(); });
    // A hand-over from a later start raises the window first, then opens its paths marked as
    // remote.
    QObject::connect(&instance, &SingleInstance::openRequested, &window,
                     [&program](const QStringList& paths, bool start) {
                         program.raise();
                         program.open(paths, start, true);
                     });

    program.start();
    // Skipped when there is nothing to add and no start was asked for; open would return early
    // anyway.
    if (!line.paths.isEmpty() || line.start) {
        program.open(line.paths, line.start, false);
    }
    return QApplication::exec();
}
