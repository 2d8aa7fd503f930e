#pragma once
// A main window built and loaded as the program does at start, with the prompts recorder,
// a URL recorder and the real settings store under the test's temporary settings folder.

#include "app/form1.h"
#include "app/settingsstore.h"
#include "support/recordingprompts.h"
#include "support/recordingurlopener.h"

#include <memory>

namespace Brindlecue::Testing {

struct FormWindow {
    RecordingPrompts prompts;
    RecordingUrlOpener opener;
    SettingsStore settings;
    std::unique_ptr<Form1> form;

    FormWindow() {
        form = std::make_unique<Form1>(Form1::Services{prompts, opener, settings, [] { return 0.5; },
                                                       QStringLiteral("/nonexistent-app-folder")});
        form->Form_Load();
    }
    QString stored(const char* key) const {
        return settings.read(QLatin1String(key), QStringLiteral("<absent>"));
    }
};

} // namespace Brindlecue::Testing
