#include "entrylistview.h"

#include "core/lists/entrylistmodel.h"
#include "ui/twips.h"

#include <QHeaderView>
#include <QResizeEvent>

namespace Brindlecue {

EntryListView::EntryListView(EntryListModel& model, QWidget* parent)
    : QTreeView(parent)
    , m_model(model) {
    setModel(&model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // keeps lists of hundreds of thousands of rows fast
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(1);
    header()->setSectionsMovable(false);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int newWidth) {
        if (column == 0 && !m_fitting) {
            m_chosenWidth = newWidth;
            // Dragged narrower than the list, it springs back to the list's width.
            fitFirstColumn();
        }
    });

    // The user's choice is a row the user selects (a click, the arrow keys). A row the view makes
    // current by itself, as when it gets the keyboard focus, is not selected and chooses nothing.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = selectionModel()->selectedRows();
        // Nor is the neighbour the view selects when a selected row goes.
        if (!m_showingModel && !m_model.isRemoving() && !selected.isEmpty()) {
            m_model.select(selected.first().row() + 1, EntryListModel::SelectedBy::User);
        }
    });
    connect(&m_model, &EntryListModel::selectionChanged, this, &EntryListView::showModelSelection);
}

void EntryListView::setColumnWidthTwips(int column, int twips) {
    const int pixels = std::max(1, Twips::toPixels(twips));
    if (column == 0) {
        m_chosenWidth = pixels;
        fitFirstColumn();
    } else {
        setColumnWidth(column, pixels);
        fitFirstColumn();
    }
}

int EntryListView::fittedFirstColumnWidth() const {
    int others = 0;
    for (int column = 1; column < header()->count(); ++column) {
        others += header()->sectionSize(column);
    }
    // The other columns (the folder list's empty one) stay in view beside it.
    return std::max(m_chosenWidth, viewport()->width() - others);
}

void EntryListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitFirstColumn();
}

void EntryListView::fitFirstColumn() {
    if (header()->count() == 0 || m_chosenWidth == 0) {
        return; // no columns yet: start-up gives them their widths
    }
    const int wanted = fittedFirstColumnWidth();
    if (header()->sectionSize(0) != wanted) {
        m_fitting = true;
        setColumnWidth(0, wanted);
        m_fitting = false;
    }
}

void EntryListView::showModelSelection(qsizetype position) {
    const QModelIndex wanted =
        position > 0 ? m_model.index(static_cast<int>(position - 1), 0) : QModelIndex();
    if (wanted == selectionModel()->currentIndex()) {
        return;
    }
    m_showingModel = true;
    if (!wanted.isValid()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(wanted,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_showingModel = false;
}

} // namespace Brindlecue
