/*
 * watch makes this object the event filter of each button it is given. A plain Enter or Return
 * press on an enabled watched button becomes an animated click, and the press goes no further.
 */
#include "enterclicks.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace Brindlecue {

void EnterClicks::watch(QAbstractButton* button) {
    button->installEventFilter(this);
}

bool EnterClicks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries KeypadModifier, so that flag is masked out. Any other modifier, as
        // in Ctrl+Enter, and the repeats of a held key pass through unanswered.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !key->isAutoRepeat()) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched);
                button != nullptr && button->isEnabled()) {
                button->animateClick();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Brindlecue
