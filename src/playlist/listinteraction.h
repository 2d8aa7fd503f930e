#pragma once
// Mouse and keyboard on the visible lists. On the file list: dragging an entry over the
// others exchanges them, a click asks for the start/stop command, a double-click removes
// the selected entry. On the folder list: a double-click or the Delete key removes the
// selected folder and rebuilds the play list. Both lists take drops of local files and
// folders. Removals do nothing while the window is busy (a scan or rebuild runs).

#include <QObject>
#include <QPersistentModelIndex>

class QDropEvent;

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

    bool dragActive() const { return m_dragActive; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fileListEvent(QEvent* event);
    bool folderListEvent(QEvent* event);
    bool dragEvent(EntryListView* view, QEvent* event);

    void dragStart();
    void dragStep(const QPoint& position);
    void clickToPlay();
    void removeFileEntry();
    void removeFolder();

    Form1& m_form;
    // What the filter watches, kept so that events sent while the window is torn down are
    // told apart without touching the views.
    const QObject* m_fileViewport;
    const QObject* m_folderViewport;
    const QObject* m_folderView;
    bool m_dragActive = false;
    // The file-list entry being dragged; it becomes invalid if the entry is removed.
    QPersistentModelIndex m_dragItem;
    // The release that ends a double-click is not a click of its own.
    bool m_releaseEndsDoubleClick = false;
};

} // namespace Brindlecue
