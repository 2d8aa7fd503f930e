#pragma once
// A main window built and loaded as the program does at start, with the prompts recorder,
// a URL recorder and the real settings store under the test's temporary settings folder.

#include "app/form1.h"
#include "core/settingsstore.h"
#include "core/lists/entrylistmodel.h"
#include "support/recordingprompts.h"
#include "support/recordingurlopener.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace Brindlecue::Testing {

struct FormWindow {
    RecordingPrompts prompts;
    RecordingUrlOpener opener;
    SettingsStore settings;
    std::unique_ptr<Form1> form;

    explicit FormWindow(
        const QString& applicationFolder = QStringLiteral("/nonexistent-app-folder"),
        std::function<double()> random = [] { return 0.5; }) {
        form = std::make_unique<Form1>(
            Form1::Services{prompts, opener, settings, std::move(random), applicationFolder});
        form->Form_Load();
    }

    // The file list and the play list both hold `files`; the play list's first is current.
    void fill(const QStringList& files) {
        form->ListView1->addAll(files);
        playListOnly(files);
    }
    void playListOnly(const QStringList& files) {
        form->ListView2->clear();
        form->ListView2->addAll(files);
        if (!files.isEmpty()) {
            form->ListView2->select(1);
        }
    }

    QStringList fileList() const { return form->ListView1->entries(); }
    QStringList playList() const { return form->ListView2->entries(); }
    QStringList folderList() const { return form->ListView3->entries(); }
    QString stored(const char* key) const {
        return settings.read(QLatin1String(key), QStringLiteral("<absent>"));
    }
    // The texts of the boxes shown so far.
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& box : prompts.boxes) {
            texts.append(box.text);
        }
        return texts;
    }
};

} // namespace Brindlecue::Testing
