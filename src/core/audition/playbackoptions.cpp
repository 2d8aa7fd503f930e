#include "playbackoptions.h"

#include "core/apperror.h"
#include "core/audition/playbacksettings.h"
#include "core/audition/sequencerrules.h"

#include <algorithm>
#include <limits>

namespace Brindlecue {

PlaybackOptions::PlaybackOptions(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings) {}

void PlaybackOptions::setPlayRandomly(bool chosen) {
    if (chosen == m_random) {
        return;
    }
    m_random = chosen;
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
    if (text != m_introText) {
        m_introText = text;
                // A number is rounded to whole seconds (a half to the even one); an intro lasts at least
        // one second (a shorter one would only skip from file to file).
        int seconds = 0;
        try {
            seconds = SequencerRules::introSeconds(text);
        } catch (const AppError&) {
            seconds = 0;
        }
        if (seconds >= 1) {
            m_introSeconds = seconds;
            m_introProblem.clear();
        } else {
            m_introProblem =
                QStringLiteral("\u201c%1\u201d is no intro length (whole seconds, from 1): the intros stay %2 s long.")
                    .arg(text.left(40))
                    .arg(m_introSeconds);
        }
        emit introTextChanged(m_introText);
    }
    PlaybackSettings::storeIntroLength(m_settings, text);
}

void PlaybackOptions::setVolume(int position) {
    restoreVolume(position);
    PlaybackSettings::storeVolume(m_settings, m_volume);
}

void PlaybackOptions::restoreVolume(int position) {
    position = std::clamp(position, 0, 100);
    if (position != m_volume) {
        m_volume = position;
    }
    emit volumeChanged(m_volume);
}

} // namespace Brindlecue
