#pragma once
// The whole program, built as main() builds it: the claim to be the session's one instance,
// the core, the window, the real engine on a silent output that keeps real time (or one that
// records what it plays), the real trash under the test's XDG_DATA_HOME, damaged settings set
// aside, with the prompts recorder in place of the desktop's boxes and dialogs. Its state
// comes only from what a user does: lists stored by an earlier session (written before the
// start), clicks and keys on the real controls, answers given in the dialogs.
//
// main()'s watch for termination signals is left out: signals belong to the whole test
// process (tst_process sends them to the real program).

#include "app/program.h"
#include "core/appcore.h"
#include "core/audition/audition.h"
#include "core/audition/clsmusic.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/listformats.h"
#include "core/lists/playlist.h"
#include "core/messenger.h"
#include "core/settingsrecovery.h"
#include "core/settingsstore.h"
#include "platform/singleinstance.h"
#include "support/outputrecording.h"
#include "support/recordingprompts.h"
#include "support/tones.h"
#include "support/waitfor.h"
#include "ui/entrylistview.h"
#include "ui/form1.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace Brindlecue::Testing {

struct ProgramFixture {
    ProgramFixture() { forgetEverything(); }

    RecordingPrompts prompts;
    SettingsStore settings;
    // The session's one instance, claimed as main() claims it: on a test's private session
    // bus a later start of the real program hands its command line over to this one. Without
    // a session bus (tests/run-isolated gives none) every start runs on its own, as the
    // program's does.
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<Program> program;
    // When set before build(), the output writes what it plays to this file (OutputRecording).
    QString outputRecording;

    // Starts from no stored settings at all, unless an earlier session is stored first
    // (storeSession) before start().
    static void forgetEverything() {
        for (const QString& file : SettingsStore().files()) {
            QFile::remove(file);
        }
    }

    // What an earlier session left: its lists and its settings (key, value pairs).
    void storeSession(const QStringList& files, const QStringList& folders = {},
                      const QList<std::pair<const char*, QString>>& values = {}) {
        settings.write(QLatin1String(SettingsKeys::Files), ListFormats::joinFiles(files));
        settings.write(QLatin1String(SettingsKeys::ListView3), ListFormats::joinFolders(folders));
        for (const auto& [key, value] : values) {
            settings.write(QLatin1String(key), value);
        }
    }

    // Builds the program as main() does; program->start() then starts it. False (with a
    // warning) when another instance owns the session, where main() would hand over and end.
    bool build(
        const QString& applicationFolder = QStringLiteral("/nonexistent-app-folder"),
        std::function<double()> random = [] { return 0.5; }, bool desktop = false) {
        if (outputRecording.isEmpty()) {
            useSilentRealTimeOutput();
        } else {
            recordOutputTo(outputRecording);
        }
        program.reset();
        instance = std::make_unique<SingleInstance>();
        if (instance->claim() == SingleInstance::Claim::Running) {
            qWarning("another Brindlecue owns this session bus: this start would hand over and end");
            return false;
        }
        program = std::make_unique<Program>(
            Program::Options{&settings, applicationFolder, &prompts, std::move(random), desktop});
        if (const auto kept = SettingsRecovery::setAsideDamaged(settings)) {
            program->core().messenger().tell(*kept, Prompts::Icon::Warning);
        }
        QObject::connect(instance.get(), &SingleInstance::openRequested, &program->window(),
                         [this](const QStringList& paths, bool startPlaying) {
                             program->raise();
                             program->open(paths, startPlaying, true);
                         });
        return true;
    }
    // Builds and starts the program (start-up, the window shown); true once its lists are in.
    bool start(
        const QString& applicationFolder = QStringLiteral("/nonexistent-app-folder"),
        std::function<double()> random = [] { return 0.5; }, bool desktop = false) {
        if (!build(applicationFolder, std::move(random), desktop)) {
            return false;
        }
        QSignalSpy ready(&core(), &AppCore::ready);
        program->start();
        return ready.count() > 0 || ready.wait(20000);
    }

    AppCore& core() { return program->core(); }
    Form1& window() { return program->window(); }
    Audition& audition() { return core().audition(); }
    clsMusic& player() { return *core().player(); }
    EntryListModel& files() { return core().lists().files(); }
    EntryListModel& folders() { return core().lists().folders(); }
    EntryListModel& playList() { return core().lists().playList(); }

    // A left click on a button, as the user makes it.
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A click (press and release) on the entry at `position` of a list.
    static void clickEntry(EntryListView* list, qsizetype position) {
        const QRect row = list->visualRect(list->model()->index(static_cast<int>(position - 1), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    }
    static void doubleClickEntry(EntryListView* list, qsizetype position) {
        const QRect row = list->visualRect(list->model()->index(static_cast<int>(position - 1), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        // QTest's double-click is the second press alone; the button comes up as it does for a user.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());
    }

    // Waits until no scan, rebuild or reading of the lists runs any more.
    bool waitIdle(int limitMs = 30000) {
        return waitFor([&] { return !core().isBusy(); }, limitMs);
    }
    // The stored text of a setting, or "<absent>".
    QString stored(const char* key) const {
        return settings.read(QLatin1String(key), QStringLiteral("<absent>"));
    }

    // The file heard now (its name), empty when none.
    QString heard() { return QFileInfo(audition().heardPath()).fileName(); }
    bool waitHeard(const QString& name, int limitMs = 10000) {
        return waitFor([&] { return heard() == name; }, limitMs);
    }
};

} // namespace Brindlecue::Testing
