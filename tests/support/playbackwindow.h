#pragma once
// A started main window for playback tests: real settings, the real player on a silent
// real-time output, generated MP3 files, and lists filled directly by the test.

#include "app/form1.h"
#include "app/settingsstore.h"
#include "playback/clsmusic.h"
#include "playlist/entrylistmodel.h"
#include "support/recordingprompts.h"
#include "support/recordingurlopener.h"
#include "support/tones.h"
#include "support/waitfor.h"

#include <QFileInfo>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace Brindlecue::Testing {

struct PlaybackWindow {
    RecordingPrompts prompts;
    RecordingUrlOpener opener;
    SettingsStore settings;
    std::unique_ptr<Form1> form;

    explicit PlaybackWindow(const QString& introSeconds = QStringLiteral("10")) {
        useSilentRealTimeOutput();
        settings.write(QLatin1String(SettingsKeys::Text1), introSeconds);
        form = std::make_unique<Form1>(Form1::Services{
            prompts, opener, settings, [] { return QRandomGenerator::global()->generateDouble(); },
            QStringLiteral("/nonexistent-app-folder")});
        form->Form_Load();
        form->show();
    }

    void inOrder() { form->Option2->setChecked(true); }
    void randomly() { form->Option1->setChecked(true); }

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

    QString playing() const { return QFileInfo(form->Player->fileName()).fileName(); }
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& box : prompts.boxes) {
            texts << box.text;
        }
        return texts;
    }
};

} // namespace Brindlecue::Testing
