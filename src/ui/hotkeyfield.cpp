/*
 * Turns key presses in a read-only line edit into one global hot-key combination. The event
 * override claims every shortcut override, so the window's shortcuts stay quiet while a
 * combination is chosen. keyPressEvent sorts each press into keys passed on, a clear, a wait for
 * more keys, a refusal or a choice. A chosen or cleared combination is stored, shown in native
 * text and sent through chosen. A refused one leaves both unchanged and sends a reason through
 * refused.
 */
#include "hotkeyfield.h"

#include "ui/hotkeyrule.h"

#include <QKeyEvent>

namespace Brindlecue {

namespace {

// Key_unknown counts here too, so a press Qt cannot name is waited past rather than made into a
// combination.
bool isModifierOnly(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_unknown;
}

} // namespace

HotKeyField::HotKeyField(QWidget* parent)
    : QLineEdit(parent) {
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("none"));
    setToolTip(QStringLiteral("Press the keys, with Ctrl, Alt or Super; Backspace for none"));
}

void HotKeyField::setCombination(const QKeySequence& combination) {
    m_combination = combination;
    setText(combination.toString(QKeySequence::NativeText));
}

bool HotKeyField::event(QEvent* event) {
    // Every key comes here first: no shortcut of the window takes a combination being chosen.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void HotKeyField::keyPressEvent(QKeyEvent* event) {
    // Only Shift, Ctrl, Alt and Meta are kept; other flags such as the keypad one are dropped, so
    // they cannot make two otherwise equal combinations differ.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    // Plain allows Shift, so Shift+Tab still moves focus back, while the clearing test below needs
    // no modifier at all: Shift+Backspace goes on to be judged as a combination.
    const bool plain = (modifiers & ~Qt::ShiftModifier) == 0;
    if (plain && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)) {
        event->ignore(); // focus moves on; Escape goes to the dialog, which closes
        return;
    }
    event->accept();
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        setCombination({});
        emit chosen(m_combination);
        return;
    }
    if (isModifierOnly(key)) {
        return; // the rest of the combination is still to come
    }
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
    if (!HotKeyRule::acceptable(pressed)) {
        emit refused(
            QStringLiteral("%1 cannot be a hot key: it needs Ctrl, Alt or Super (a hot key takes its "
                           "keys from every program).")
                .arg(pressed.toString(QKeySequence::NativeText)));
        return;
    }
    // setCombination announces nothing, so chosen is emitted here by hand.
    setCombination(pressed);
    emit chosen(m_combination);
}

} // namespace Brindlecue
