/*
 * Builds the status line for the playing intro from the form's player and play list, and uses
 * PlaybackNotices to show the no-audio message once per run.
 */
#include "introstatus.h"

#include "core/applicationtitle.h"
#include "app/form1.h"
#include "core/prompts.h"
#include "core/audition/clsmusic.h"
#include "core/lists/entrylistmodel.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Brindlecue::IntroStatus {

double mark(const Form1& form) {
    // duration() is 0 for a file that could not be opened, so the mark is then 0.
    return std::min(static_cast<double>(form.IntroEnd), form.Player->duration());
}

QString text(const QString& fileName, qsizetype position, qsizetype count, int secondsLeft,
             const QString& note) {
    // A fixed locale gives the same digit grouping on every system: 3450 becomes "3,450". The
    // seconds use QString::number and are not grouped.
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    const QString playing = QStringLiteral("%1 \u2014 %2 of %3 \u2014 %4 s left")
                                .arg(QFileInfo(fileName).fileName(), numbers.toString(position),
                                     numbers.toString(count), QString::number(secondsLeft));
    return note.isEmpty() ? playing : note + QLatin1Char(' ') + playing;
}

void show(Form1& form) {
    if (!form.Player || form.Player->fileName().isEmpty()) {
        return;
    }
    const double left = std::max(0.0, mark(form) - form.Player->Position());
    form.showStatus(text(form.Player->fileName(), form.ListView2->selectedPosition(), form.ListView2->count(),
                         static_cast<int>(std::ceil(left)), form.playbackNotices.introNote()));
}

void tellSilentOutputOnce(Form1& form) {
    // firstSilentOutput is tested last, so the once-per-run flag is used up only when the output
    // really is silent.
    if (!form.Player || !form.Player->hasSilentOutput() || !form.playbackNotices.firstSilentOutput()) {
        return;
    }
    form.services().prompts.message(
        applicationTitle(QLatin1String(ProductName)),
        QStringLiteral("No audio output was found: the files play without sound."),
        Prompts::Icon::Information);
}

} // namespace Brindlecue::IntroStatus
