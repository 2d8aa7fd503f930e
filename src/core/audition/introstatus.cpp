#include "introstatus.h"

#include <QFileInfo>
#include <QLocale>

namespace Brindlecue::IntroStatus {

QString text(const QString& fileName, qsizetype position, qsizetype count, int secondsLeft,
             const QString& note) {
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    const QString place =
        position >= 1
            ? QStringLiteral(" \u2014 %1 of %2").arg(numbers.toString(position), numbers.toString(count))
            : QString();
    const QString heard = QStringLiteral("%1%2 \u2014 %3 s left")
                              .arg(QFileInfo(fileName).fileName(), place, QString::number(secondsLeft));
    return note.isEmpty() ? heard : note + QLatin1Char(' ') + heard;
}

} // namespace Brindlecue::IntroStatus
