#pragma once
// Mouse and keyboard on the visible lists, turned into the core's commands. On the file list:
// dragging an entry over the others exchanges them, a click asks for the start/stop command
// with that entry (so does Enter), a double-click removes it. On the folder list: a double-click or the
// Delete key removes the selected folder and rebuilds the play list. Both lists take drops of
// local files and folders; anything else is refused while it is still over the list.

#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>

#include <optional>

class QMimeData;

namespace Brindlecue {

class Form1;
class EntryListView;

class ListInteraction : public QObject {
    Q_OBJECT
public:
    explicit ListInteraction(Form1& form);

    // The entry to scroll into view after a swap onto `target` (1-based) with the pointer at
    // the screen row `screenY`; 0 when nothing scrolls.
    static qsizetype entryToReveal(int screenY, qsizetype target, qsizetype count);
    // The local paths a drag carries, in order; nothing when it carries anything else.
    static std::optional<QStringList> droppedPaths(const QMimeData* data);

    bool dragActive() const { return m_dragActive; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fileListEvent(QEvent* event);
    bool fileListKey(QEvent* event);
    bool folderListEvent(QEvent* event);
    bool dragEvent(EntryListView* view, QEvent* event);

    void dragStart(const QModelIndex& pressed);
    void dragStep(const QPoint& position);
    void command(std::function<void()> body);

    Form1& m_form;
    EntryListView* m_fileList;
    EntryListView* m_folderList;
    bool m_dragActive = false;
    // The file-list entry being dragged; it becomes invalid if the entry is removed.
    QPersistentModelIndex m_dragItem;
    // The release that ends a double-click is not a click of its own.
    bool m_releaseEndsDoubleClick = false;
};

} // namespace Brindlecue
