/*
 * Sets the main window's pointer from mouse moves. install registers each push button with the
 * form's custom pointer, and the window, its frames and the viewports and headers of two lists
 * with the arrow. One event filter then maps each watched control to its pointer. Every move over
 * a watched control goes through apply, which leaves a busy form alone and only sets a pointer
 * that differs from the current one.
 */
#include "pointerfeedback.h"

#include "ui/form1.h"
#include "ui/entrylistview.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>

namespace Brindlecue {

namespace {

constexpr int Arrow = 0;

} // namespace

// Parented to the form, so it is deleted with the window and needs no other owner.
PointerFeedback::PointerFeedback(Form1& form)
    : QObject(&form)
    , m_form(form) {}

PointerFeedback* PointerFeedback::install(Form1& form) {
    auto* feedback = new PointerFeedback(form);
    for (QPushButton* button :
         {form.PushButton1, form.PushButton2, form.PushButton3, form.PushButton4, form.PushButton5,
          form.PushButton6, form.PushButton7, form.PushButton8, form.PushButton9, form.PushButton10,
          form.PushButton11, form.PushButton15, form.PushButton21, form.PlayOnButton, form.KeepButton,
          form.UndoButton, form.OptionsButton}) {
        feedback->watch(button, Form1::CustomPointer);
        // A button ignores moves; without this the window behind it would take the move too.
        button->setAttribute(Qt::WA_NoMousePropagation);
    }
    // The play list has no view of its own, so only the two visible lists are watched.
    for (QWidget* surface : std::initializer_list<QWidget*>{
             &form, form.surface(), form.Frame1, form.Frame3, form.Frame4, form.ListView1->viewport(),
             form.ListView1->header(), form.ListView3->viewport(), form.ListView3->header()}) {
        feedback->watch(surface, Arrow);
    }
    return feedback;
}

void PointerFeedback::apply(Form1& form, int target) {
    // Comparing first skips a set on each move that would not change the pointer.
    if (!form.isBusy() && form.MousePointer() != target) {
        form.setMousePointer(target);
    }
}

void PointerFeedback::watch(QWidget* control, int target) {
    // Without tracking, moves reach the filter only while a mouse button is held.
    control->setMouseTracking(true);
    control->installEventFilter(this);
    // A control watched twice keeps the later target, since insert replaces it.
    m_targets.insert(control, target);
}

bool PointerFeedback::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (const auto target = m_targets.constFind(watched); target != m_targets.constEnd()) {
            apply(m_form, *target);
        }
    }
    // The move is never consumed: the base filter returns false, so the control still receives it.
    return QObject::eventFilter(watched, event);
}

} // namespace Brindlecue
