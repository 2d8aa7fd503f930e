/*
 * Holds the window's playback choices and keeps them in step with the settings store. Each setter
 * updates its field, emits the matching signal and writes through PlaybackSettings.
 * restoreVolume() updates and signals without writing. The intro text is kept as typed and also
 * parsed into whole seconds, plus a note for the status line.
 */
#include "playbackoptions.h"

#include "core/apperror.h"
#include "core/audition/playbacksettings.h"
#include "core/conversions.h"

#include <algorithm>
#include <limits>

namespace Brindlecue {

PlaybackOptions::PlaybackOptions(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings) {}

void PlaybackOptions::setPlayRandomly(bool chosen) {
    // An unchanged choice emits nothing and stores nothing.
    if (chosen == m_random) {
        return;
    }
    m_random = chosen;
    // Choosing one clears the other. Clearing one leaves the other as it is and writes nothing, so
    // the store keeps the last chosen pair.
    if (chosen) {
        m_inOrder = false;
    }
    emit orderChanged();
    if (chosen) {
        storeOrder();
    }
}

void PlaybackOptions::setPlayInOrder(bool chosen) {
    if (chosen == m_inOrder) {
        return;
    }
    m_inOrder = chosen;
    if (chosen) {
        m_random = false;
    }
    emit orderChanged();
    if (chosen) {
        storeOrder();
    }
}

void PlaybackOptions::storeOrder() {
    PlaybackSettings::storeOrderOptions(m_settings, m_random, m_inOrder);
}

void PlaybackOptions::setIntroText(const QString& text) {
    // The text is parsed only when it changed, but it is stored every time, even when it is the
    // same.
    if (text != m_introText) {
        m_introText = text;
        takeIntroLength(text);
        emit introTextChanged(m_introText);
    }
    PlaybackSettings::storeIntroLength(m_settings, text);
}

// A number is rounded to whole seconds (a half to the even one), "1,5" as "1.5"; an intro lasts
// at least one second (a shorter one would only skip from file to file) and at most the longest
// the intro box can say.
void PlaybackOptions::takeIntroLength(const QString& text) {
    double value = 0.0;
    try {
        // The comma becomes a dot so "1,5" parses. Text that is not a number throws AppError, and
        // the value 0 then leads to the "no intro length" note.
        value = Conversions::strictNumber(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
    } catch (const AppError&) {
        value = 0.0;
    }
    // Half rounds to even: "2.5" gives 2, "3.5" gives 4, and a value of 40000 gives 32767.
    const int seconds = Conversions::roundHalfEven(value, 0, LongestIntroSeconds);
    // At most 40 typed characters are quoted, which keeps the note short.
    const QString typed = text.left(40);
    // Below 1 second, m_introSeconds keeps its previous value; only the note changes.
    if (seconds < 1) {
        m_introNote =
            QStringLiteral("\u201c%1\u201d is no intro length (seconds, from 1): the intros stay %2 s long.")
                .arg(typed)
                .arg(m_introSeconds);
        return;
    }
    m_introSeconds = seconds;
    // The raw value is compared here, so "40000" gives 32767 s along with the "longest intro"
    // note.
    if (value > LongestIntroSeconds) {
        m_introNote = QStringLiteral("\u201c%1\u201d is longer than the longest intro: the intros last %2 s.")
                          .arg(typed)
                          .arg(seconds);
    } else if (value != seconds) {
        // For example, "1.5" is rounded to 2 and the note says it is taken as 2 s.
        m_introNote = QStringLiteral("\u201c%1\u201d is taken as %2 s: intros last whole seconds.")
                          .arg(typed)
                          .arg(seconds);
    } else {
        m_introNote.clear();
    }
}

void PlaybackOptions::setVolume(int position) {
    restoreVolume(position);
    // The clamped value is what gets stored.
    PlaybackSettings::storeVolume(m_settings, m_volume);
}

void PlaybackOptions::restoreVolume(int position) {
    // For example, 150 becomes 100 and -5 becomes 0.
    position = std::clamp(position, 0, 100);
    if (position != m_volume) {
        m_volume = position;
    }
    // This is emitted even when nothing changed, so a clamped input such as 150 still reaches
    // listeners as 100.
    emit volumeChanged(m_volume);
}

} // namespace Brindlecue
