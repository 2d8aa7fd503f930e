#pragma once
// A main window started afresh: the settings an earlier test case left are removed first.

#include "core/settingsstore.h"
#include "support/formwindow.h"

#include <QFile>

namespace Brindlecue::Testing {

inline const QString& withoutStoredSettings(const QString& applicationFolder) {
    for (const QString& file : SettingsStore().files()) {
        QFile::remove(file);
    }
    return applicationFolder;
}

struct TestWindow : FormWindow {
    explicit TestWindow(const QString& applicationFolder = QStringLiteral("/nonexistent-app-folder"))
        : FormWindow(withoutStoredSettings(applicationFolder)) {}
};

} // namespace Brindlecue::Testing
