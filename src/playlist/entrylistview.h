#pragma once
// A visible list (file list or folder list): rows under column headings, showing an
// EntryListModel and keeping its selected entry in step with the model's.

#include <QTreeView>

namespace Brindlecue {

class EntryListModel;

class EntryListView : public QTreeView {
    Q_OBJECT
public:
    EntryListView(EntryListModel& model, QWidget* parent);

    void setColumnWidthTwips(int column, int twips);
    EntryListModel& entries() { return m_model; }

private:
    void showModelSelection(qsizetype position);

    EntryListModel& m_model;
};

} // namespace Brindlecue
