#pragma once
// Enter (or Return) on a push button that has the keyboard focus presses it, as Space does.
// The window's buttons are no dialog's buttons, so Qt leaves Enter to them unanswered.

#include <QObject>

class QAbstractButton;

namespace Brindlecue {

class EnterClicks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void watch(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Brindlecue
