#pragma once
// A visible list (the file list or the folder list): rows under column headings, showing an
// EntryListModel and keeping the model's selected entry in step with the view's selected row.
// A row the user picks is recorded in the model as the user's choice; one the program selects
// (to show the file that plays) is not. Long names are cut in the middle, so that a file's own
// name stays in view, and the first column follows the list's width: it is never narrower than
// the list (nor than its designed width), and the user can still drag it wider to read a name
// whole.

#include <QTreeView>

namespace Brindlecue {

class EntryListModel;

class EntryListView : public QTreeView {
    Q_OBJECT
public:
    EntryListView(EntryListModel& model, QWidget* parent);

    void setColumnWidthTwips(int column, int twips);
    // The first column's width the view keeps to: the designed (or the user's) width, or the
    // list's own width when that is more.
    int fittedFirstColumnWidth() const;
    EntryListModel& entries() { return m_model; }
    const EntryListModel& entries() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showModelSelection(qsizetype position);
    void fitFirstColumn();

    EntryListModel& m_model;
    bool m_showingModel = false;
    // The first column's width as designed or as the user last dragged it.
    int m_chosenWidth = 0;
    bool m_fitting = false;
};

} // namespace Brindlecue
