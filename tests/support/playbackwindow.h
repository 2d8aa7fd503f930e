#pragma once
// A started main window for playback tests: real settings, the real player on a silent
// real-time output, generated MP3 files, and lists filled directly by the test.

#include "app/form1.h"
#include "core/settingsstore.h"
#include "core/audition/clsmusic.h"
#include "support/formwindow.h"
#include "support/tones.h"
#include "support/waitfor.h"

#include <QFileInfo>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

namespace Brindlecue::Testing {

// Plays through the silent output, with the given intro length stored before start-up.
inline QString preparedForPlayback(const QString& introSeconds) {
    useSilentRealTimeOutput();
    SettingsStore().write(QLatin1String(SettingsKeys::Text1), introSeconds);
    return QStringLiteral("/nonexistent-app-folder");
}

struct PlaybackWindow : FormWindow {
    explicit PlaybackWindow(const QString& introSeconds = QStringLiteral("10"))
        : FormWindow(preparedForPlayback(introSeconds),
                     [] { return QRandomGenerator::global()->generateDouble(); }) {
        form->show();
    }

    void inOrder() { form->Option2->setChecked(true); }
    void randomly() { form->Option1->setChecked(true); }

    QString playing() const { return QFileInfo(form->Player->fileName()).fileName(); }
};

} // namespace Brindlecue::Testing
