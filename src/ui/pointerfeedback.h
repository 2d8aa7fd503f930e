#pragma once
// Pointer feedback on the main window: a move over a push button sets the window's pointer
// to the hand (99), a move over the window itself, a frame or a list sets the arrow (0); a
// busy pointer (11) is never replaced. Only the window's setting changes: there is no timer
// and no tracking of leaving a control, the next move over a surface sets it again.

#include <QHash>
#include <QObject>

class QWidget;

namespace Brindlecue {

class Form1;

class PointerFeedback : public QObject {
    Q_OBJECT
public:
    // Watches every control the feedback applies to; lives as a child of the window.
    static PointerFeedback* install(Form1& form);

    // The rule: unless the window shows the busy pointer, its pointer becomes `target`.
    static void apply(Form1& form, int target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PointerFeedback(Form1& form);
    void watch(QWidget* control, int target);

    Form1& m_form;
    QHash<const QObject*, int> m_targets;
};

} // namespace Brindlecue
