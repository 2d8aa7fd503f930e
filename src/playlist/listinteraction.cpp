/*
 * Handles mouse, keyboard and drop events on the file and folder lists, through one event filter
 * on both viewports and on the folder view. Each event runs inside form.handle and is offered to
 * dragEvent first, then to the handler for its list. On the file list, a press arms a drag, and
 * dragStart, run from the view's pressed signal, sets the drag pointer and the dragged entry.
 * Moves then swap that entry with the one under the pointer, and a left release that does not end
 * a double-click asks for playback of the selection. m_dragActive and m_releaseEndsDoubleClick
 * carry this state from one event to the next.
 */
#include "listinteraction.h"

#include "core/apperror.h"
#include "core/lists/pathtests.h"
#include "ui/cursorfile.h"

#include "app/form1.h"
#include "entrylistmodel.h"
#include "entrylistview.h"
#include "playlistdrops.h"

#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

namespace Brindlecue {

namespace {

// Screen rows of the automatic scrolling during a drag: above the first, the entry above
// the target comes into view; from the second on, the entry below it.
constexpr int ScrollUpBelowRow = 305;
// Both bounds are compared with the pointer's global screen Y coordinate; between them no
// scrolling happens.
constexpr int ScrollDownFromRow = 365;

} // namespace

ListInteraction::ListInteraction(Form1& form)
    : QObject(&form)
    , m_form(form)
    , m_fileViewport(form.ListView1View->viewport())
    , m_folderViewport(form.ListView3View->viewport())
    , m_folderView(form.ListView3View) {
    // The views' own dragging is off, so entries in the file list are only moved by this filter's
    // swaps.
    for (EntryListView* view : {m_form.ListView1View, m_form.ListView3View}) {
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->setDragEnabled(false);
        view->viewport()->installEventFilter(this);
    }
    m_form.ListView3View->installEventFilter(this); // keys go to the view, not its viewport
    // The pressed signal comes after the view has selected the entry under the pointer, so
    // dragStart reads the new selection.
    connect(m_form.ListView1View, &EntryListView::pressed, this,
            [this] { m_form.handle([this] { dragStart(); }); });
}

// For example, with 5 entries: a Y of 300 and target 5 reveals entry 4; a Y of 400 and target 5
// reveals 0, since entry 6 does not exist; a Y of 330 reveals 0.
qsizetype ListInteraction::entryToReveal(int screenY, qsizetype target, qsizetype count) {
    if (screenY < ScrollUpBelowRow) {
        return target >= 2 ? target - 1 : 0;
    }
    if (screenY >= ScrollDownFromRow) {
        return target + 1 <= count ? target + 1 : 0;
    }
    return 0;
}

bool ListInteraction::eventFilter(QObject* watched, QEvent* event) {
    bool consumed = false;
    if (watched == m_fileViewport) {
        // Because of ||, the list's own handler only sees events that are not drag or drop events.
        m_form.handle([&] { consumed = dragEvent(m_form.ListView1View, event) || fileListEvent(event); });
    } else if (watched == m_folderViewport || watched == m_folderView) {
        m_form.handle([&] { consumed = dragEvent(m_form.ListView3View, event) || folderListEvent(event); });
    }
    return consumed;
}

bool ListInteraction::fileListEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Returning false lets the view select the entry under the pointer and emit pressed.
        m_dragActive = true;
        return false; // the list selects the entry under the pointer, then reports the item click
    case QEvent::MouseMove:
        if (!m_dragActive) {
            return false;
        }
        dragStep(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true; // the list itself must not move its selection along
    case QEvent::MouseButtonRelease:
        m_dragActive = false;
        m_form.ListView1View->viewport()->setCursor(Qt::ArrowCursor);
        // std::exchange reads the flag and clears it, so only the release right after a
        // double-click is passed over.
        if (!std::exchange(m_releaseEndsDoubleClick, false) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            clickToPlay();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        m_releaseEndsDoubleClick = true;
        // The double-click is consumed, so the view does not act on it after the entry is gone.
        removeFileEntry();
        return true;
    default:
        return false;
    }
}

bool ListInteraction::folderListEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        removeFolder();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeFolder();
        return true;
    }
    return false;
}

bool ListInteraction::dragEvent(EntryListView* view, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<QStringList> paths = PlaylistDrops::droppedPaths(drop->mimeData());
    // Data that is not a set of local paths is refused, yet still consumed, so the view does not
    // take it.
    if (!paths) {
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // Taken once the drop has ended, so the file manager is not kept waiting during the scan.
        const bool onFileList = view == m_form.ListView1View;
        // The paths are copied into the queued call, which runs after the drop event has returned.
        QMetaObject::invokeMethod(
            this,
            [this, onFileList, paths = *paths] {
                if (onFileList) {
                    PlaylistDrops::ListView1_OLEDragDrop(m_form, paths);
                } else {
                    PlaylistDrops::ListView3_OLEDragDrop(m_form, paths);
                }
            },
            Qt::QueuedConnection);
    }
    return true;
}

void ListInteraction::dragStart() {
    // The drag pointer comes from drag.ico beside the program; without it (or with a damaged
    // one), the system's move pointer.
    QCursor pointer(Qt::DragMoveCursor);
    const QString dragIcon = m_form.services().applicationFolder + QStringLiteral("/drag.ico");
    if (PathTests::PathExists(dragIcon)) {
        // A drag.ico that cannot be read leaves the system's move pointer in place.
        try {
            pointer = CursorFile::read(dragIcon);
        } catch (const AppError&) {
        }
    }
    m_form.ListView1View->viewport()->setCursor(pointer);
    const qsizetype selected = m_form.ListView1->selectedPosition();
    // With no selection, the dragged index is invalid and dragStep does nothing.
    m_dragItem = selected > 0
                     ? QPersistentModelIndex(m_form.ListView1->index(static_cast<int>(selected - 1), 0))
                     : QPersistentModelIndex();
}

void ListInteraction::dragStep(const QPoint& position) {
    EntryListModel& files = *m_form.ListView1;
    const QModelIndex target = m_form.ListView1View->indexAt(position);
    if (!target.isValid() || !m_dragItem.isValid()) {
        return;
    }
    const qsizetype targetPosition = target.row() + 1;
    const qsizetype dragPosition = m_dragItem.row() + 1;
    // A target with the same text as the dragged entry is skipped: that covers the dragged entry
    // itself and a duplicate path.
    if (files.text(targetPosition) == files.text(dragPosition)) {
        return;
    }
    // After the swap the dragged entry is at the target, so the selection and m_dragItem are moved
    // there for the next step.
    files.swap(dragPosition, targetPosition);
    files.select(targetPosition);
    m_dragItem = QPersistentModelIndex(target);

    const qsizetype reveal = entryToReveal(QCursor::pos().y(), targetPosition, files.count());
    if (reveal > 0) {
        m_form.ListView1View->scrollTo(files.index(static_cast<int>(reveal - 1), 0));
    }
}

void ListInteraction::clickToPlay() {
    const qsizetype selected = m_form.ListView1->selectedPosition();
    // With an empty list or no selection, no playback is asked for.
    if (m_form.ListView1->count() == 0 || selected == 0) {
        return;
    }
    // These two fields make chooseEntry play the clicked entry on the next run and hold the
    // selection for that run.
    m_form.KeepSelection = true;
    m_form.ClickedIndex = selected;
    emit m_form.startStopRequested();
}

void ListInteraction::removeFileEntry() {
    const qsizetype selected = m_form.ListView1->selectedPosition();
    // Nothing is removed while a scan or rebuild runs, or when nothing is selected.
    if (!m_form.isBusy() && m_form.ListView1->count() > 0 && selected > 0) {
        m_form.ListView1->remove(selected);
    }
}

void ListInteraction::removeFolder() {
    const qsizetype selected = m_form.ListView3->selectedPosition();
    if (!m_form.isBusy() && m_form.ListView3->count() > 0 && selected > 0) {
        m_form.ListView3->remove(selected);
    }
    // The play list is rebuilt even when nothing was removed.
    m_form.CorrelateListviewsWrapper();
}

} // namespace Brindlecue
