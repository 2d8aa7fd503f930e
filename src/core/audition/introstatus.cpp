/*
 * Builds the status line for the heard intro from its file name, place in the list, time left,
 * state, the note of what happened and what was cut.
 */
#include "introstatus.h"

#include <QFileInfo>
#include <QLocale>

namespace Brindlecue::IntroStatus {

QString text(const QString& fileName, qsizetype position, qsizetype count, int secondsLeft,
             const QString& note, Shown shown, const QString& cut, bool playsOn) {
    // A fixed US English locale groups counts with commas whatever the user's locale, so 3450
    // becomes "3,450".
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    const QString place =
        position >= 1
            ? QStringLiteral(" \u2014 %1 of %2").arg(numbers.toString(position), numbers.toString(count))
            : QString();
    QString heard = fileName + place;
    if (playsOn) {
        heard += QStringLiteral(" \u2014 plays on");
    }
    if (shown != Shown::Stopped) {
        heard += QStringLiteral(" \u2014 %1 s left").arg(secondsLeft);
    }
    if (!cut.isEmpty()) {
        heard += QStringLiteral(" \u2014 ") + cut;
    }
    // The state word is prefixed after the rest is built, so it comes after the note but before
    // the name.
    if (shown == Shown::Paused) {
        heard = QStringLiteral("Paused \u2014 ") + heard;
    } else if (shown == Shown::Stopped) {
        heard = QStringLiteral("Stopped \u2014 ") + heard;
    }
    return note.isEmpty() ? heard : note + QLatin1Char(' ') + heard;
}

} // namespace Brindlecue::IntroStatus
