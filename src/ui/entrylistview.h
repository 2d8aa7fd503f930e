#pragma once
// A visible list (the file list or the folder list): rows under column headings, showing an
// EntryListModel and keeping the model's selected entry in step with the view's selected row.
// A row the user picks is recorded in the model as the user's choice; one the program selects
// (to show the file that plays) is not.

#include <QTreeView>

namespace Brindlecue {

class EntryListModel;

class EntryListView : public QTreeView {
    Q_OBJECT
public:
    EntryListView(EntryListModel& model, QWidget* parent);

    void setColumnWidthTwips(int column, int twips);
    EntryListModel& entries() { return m_model; }
    const EntryListModel& entries() const { return m_model; }

private:
    void showModelSelection(qsizetype position);

    EntryListModel& m_model;
    bool m_showingModel = false;
};

} // namespace Brindlecue
