/*
 * Filters the events of the file and folder list views and their viewports, and turns them into
 * calls on the core's list commands and audition. Mouse handling on the file list keeps a small
 * state: a press arms the drag and the view's pressed signal selects the entry and remembers it in
 * m_dragItem. Each move then swaps that entry with the one under the pointer, and the release ends
 * the drag and may count as a click. Clicks and keys reach the core through the command queue's
 * run, while dropped paths are posted.
 */
#include "listinteraction.h"

#include "core/appcore.h"
#include "core/apperror.h"
#include "core/audition/audition.h"
#include "core/commandqueue.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/listcommands.h"
#include "core/lists/pathtests.h"
#include "ui/cursorfile.h"
#include "ui/entrylistview.h"
#include "ui/form1.h"

#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace Brindlecue {

namespace {

// Screen rows of the automatic scrolling during a drag: above the first, the entry above
// the target comes into view; from the second on, the entry below it.
constexpr int ScrollUpBelowRow = 305;
constexpr int ScrollDownFromRow = 365;

} // namespace

ListInteraction::ListInteraction(Form1& form)
    : m_form(form)
    , m_fileList(form.ListView1)
    , m_folderList(form.ListView3) {
    // Both views and their viewports accept drops, since drag events arrive at the viewport. The
    // view's own item dragging stays off because entries are moved by swapping them in dragStep
    // while the button is held.
    for (EntryListView* view : {m_fileList, m_folderList}) {
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->setDragEnabled(false);
        view->viewport()->installEventFilter(this);
    }
    // Keys go to the views, not their viewports.
    m_fileList->installEventFilter(this);
    m_folderList->installEventFilter(this);
    connect(m_fileList, &EntryListView::pressed, this, &ListInteraction::dragStart);
}

// Pointer above row 305: target 5 reveals entry 4, and target 1 reveals nothing. At or below row
// 365: target 7 of 20 reveals 8, and target 20 of 20 reveals nothing. Between the two rows nothing
// scrolls.
qsizetype ListInteraction::entryToReveal(int screenY, qsizetype target, qsizetype count) {
    if (screenY < ScrollUpBelowRow) {
        return target >= 2 ? target - 1 : 0;
    }
    if (screenY >= ScrollDownFromRow) {
        return target + 1 <= count ? target + 1 : 0;
    }
    return 0;
}

// One URL that is not a local file, or that maps to an empty path, refuses the whole drag instead
// of keeping the good ones; an empty URL list is refused too.
std::optional<QStringList> ListInteraction::droppedPaths(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            return std::nullopt;
        }
        paths.append(url.toLocalFile());
    }
    if (paths.isEmpty()) {
        return std::nullopt;
    }
    return paths;
}

// Click, key and double-click actions go through the core's command queue instead of calling the
// core from inside the event filter.
void ListInteraction::command(std::function<void()> body) {
    m_form.core().commands().run(std::move(body));
}

// The file-list view itself only gets key events here, while its viewport gets drags first, then
// mouse events. For the folder list, view and viewport share one handler, so Delete arrives from
// the view and the double-click from the viewport.
bool ListInteraction::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_fileList) {
        return fileListKey(event);
    }
    if (watched == m_fileList->viewport()) {
        return dragEvent(m_fileList, event) || fileListEvent(event);
    }
    if (watched == m_folderList->viewport() || watched == m_folderList) {
        return dragEvent(m_folderList, event) || folderListEvent(event);
    }
    return false;
}

bool ListInteraction::fileListEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Arms the drag; only the release disarms it.
        m_dragActive = true;
        return false; // the list selects the entry under the pointer, then reports the press
    case QEvent::MouseMove:
        if (!m_dragActive) {
            return false;
        }
        dragStep(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true; // the list itself must not move its selection along
    case QEvent::MouseButtonRelease: {
        m_dragActive = false;
        m_fileList->viewport()->setCursor(Qt::ArrowCursor);
        // std::exchange reads and clears the flag in one step, so only the one release right after
        // a double-click is skipped.
        const bool click = !std::exchange(m_releaseEndsDoubleClick, false) &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const qsizetype selected = m_fileList->entries().selectedPosition();
        // Positions are 1-based with 0 for no selection, so a click beside the entries asks for
        // nothing.
        if (click && selected > 0) {
            command([this, selected] { m_form.core().audition().fileListClicked(selected); });
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // The double-click is consumed so the view does not act on it; the removal uses the entry
        // its first press selected.
        m_releaseEndsDoubleClick = true;
        const qsizetype selected = m_fileList->entries().selectedPosition();
        command([this, selected] { m_form.core().listCommands().removeFileEntry(selected); });
        return true;
    }
    default:
        return false;
    }
}

bool ListInteraction::fileListKey(QEvent* event) {
    // Enter on an entry does what a click does.
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return false;
    }
    EntryListModel& files = m_fileList->entries();
    const qsizetype selected = files.selectedPosition();
    if (selected > 0) {
        // The entry is reselected as the user's choice, as a press does in dragStart, before the
        // click is asked for. Return and Enter are consumed even when nothing is selected.
        files.select(selected, EntryListModel::SelectedBy::User);
        command([this, selected] { m_form.core().audition().fileListClicked(selected); });
    }
    return true;
}

bool ListInteraction::folderListEvent(QEvent* event) {
    // A double-click anywhere on the folder list and the Delete key both remove the selected
    // folder; every other event passes on to the view.
    const bool remove =
        event->type() == QEvent::MouseButtonDblClick ||
        (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete);
    if (!remove) {
        return false;
    }
    const qsizetype selected = m_folderList->entries().selectedPosition();
    command([this, selected] { m_form.core().listCommands().removeFolder(selected); });
    return true;
}

bool ListInteraction::dragEvent(EntryListView* view, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<QStringList> paths = droppedPaths(drop->mimeData());
    if (!paths) {
        // Refusing DragEnter as well as DragMove and Drop keeps the no-drop pointer over the list
        // for the whole drag.
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // Taken once the drop has ended, so the file manager is not kept waiting.
        const bool onFileList = view == m_fileList;
        // The paths are copied into the posted call, because it runs after this event has been
        // handled.
        m_form.core().commands().post([this, onFileList, paths = *paths] {
            ListCommands& lists = m_form.core().listCommands();
            if (onFileList) {
                lists.ListView1_OLEDragDrop(paths);
            } else {
                lists.ListView3_OLEDragDrop(paths);
            }
        });
    }
    return true;
}

void ListInteraction::dragStart(const QModelIndex& pressed) {
    // A press on an entry is the user's choice of it, also when it was selected already.
    EntryListModel& files = m_fileList->entries();
    if (pressed.isValid()) {
        // Rows are 0-based and list positions 1-based, hence the +1.
        files.select(pressed.row() + 1, EntryListModel::SelectedBy::User);
    }
    // The drag pointer comes from drag.ico beside the program; without it (or with a damaged
    // one), the system's move pointer.
    QCursor pointer(Qt::DragMoveCursor);
    const QString dragIcon = m_form.core().applicationFolder() + QStringLiteral("/drag.ico");
    if (PathTests::PathExists(dragIcon)) {
        try {
            // The read reports a damaged file by throwing AppError; catching it leaves the move
            // pointer set above.
            pointer = CursorFile::read(dragIcon);
        } catch (const AppError&) {
        }
    }
    m_fileList->viewport()->setCursor(pointer);
    const qsizetype selected = files.selectedPosition();
    // A persistent index follows the entry when rows move. With nothing selected it stays invalid,
    // so dragStep does nothing for the whole drag.
    m_dragItem = selected > 0 ? QPersistentModelIndex(files.index(static_cast<int>(selected - 1), 0))
                              : QPersistentModelIndex();
}

void ListInteraction::dragStep(const QPoint& position) {
    EntryListModel& files = m_fileList->entries();
    const QModelIndex target = m_fileList->indexAt(position);
    if (!target.isValid() || !m_dragItem.isValid()) {
        return;
    }
    const qsizetype targetPosition = target.row() + 1;
    const qsizetype dragPosition = m_dragItem.row() + 1;
    // Equal texts count as the same entry. This covers the pointer still over the dragged entry,
    // and it also keeps two entries with the same text from being swapped.
    if (files.text(targetPosition) == files.text(dragPosition)) {
        return;
    }
    m_form.core().listCommands().swapFileEntries(dragPosition, targetPosition);
    // After the swap the dragged entry sits at the target row, so the drag follows it there.
    m_dragItem = QPersistentModelIndex(target);
    // QCursor::pos gives the pointer in screen coordinates, the same ones the row limits are
    // measured in.
    const qsizetype reveal = entryToReveal(QCursor::pos().y(), targetPosition, files.count());
    if (reveal > 0) {
        m_fileList->scrollTo(files.index(static_cast<int>(reveal - 1), 0));
    }
}

} // namespace Brindlecue
