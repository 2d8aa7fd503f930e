/*
 * Decides whether a key sequence may become a global hot key: exactly one combination, holding
 * Ctrl, Alt or Meta, whose key is neither zero nor itself a modifier or lock key.
 */
#include "hotkeyrule.h"

namespace Brindlecue::HotKeyRule {

namespace {

bool isModifierKey(Qt::Key key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

} // namespace

bool acceptable(const QKeySequence& combination) {
    if (combination.count() != 1) {
        return false;
    }
    const QKeyCombination keys = combination[0];
    const Qt::KeyboardModifiers holding = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift+A fails the modifier test, Ctrl+Shift+A passes, and Ctrl+Shift alone fails because its
    // key is Shift.
    return (keys.keyboardModifiers() & holding) != 0 && !isModifierKey(keys.key()) && keys.key() != 0;
}

} // namespace Brindlecue::HotKeyRule
