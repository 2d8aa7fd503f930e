#pragma once
// One list of entries (the file list, the folder list or the hidden play list).
// An entry is only its text, a full path. The model is the store of the list: views
// show it, and the program's logic works on it directly. Positions are 1-based, as the
// list operations of the program count them; the selected entry is kept here too, so a
// list without a view (the play list) still has a current entry.

#include <QAbstractTableModel>
#include <QStringList>

namespace Brindlecue {

class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EntryListModel(QObject* parent = nullptr);

    // Columns (headings only; widths belong to the view).
    void addColumn(const QString& heading);
    int headingCount() const { return static_cast<int>(m_headings.size()); }

    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Text of the entry at `position` (1..count()).
    QString text(qsizetype position) const;
    const QStringList& entries() const { return m_entries; }

    void add(const QString& text);
    void addAll(const QStringList& texts);
    void remove(qsizetype position);
    void clear();
    // Exchanges the texts of two entries.
    void swap(qsizetype first, qsizetype second);

    // The selected entry's position, 0 when none is selected.
    qsizetype selectedPosition() const { return m_selected; }
    void select(qsizetype position);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void selectionChanged(qsizetype position);

private:
    void checkPosition(qsizetype position) const;

    QStringList m_headings;
    QStringList m_entries;
    qsizetype m_selected = 0;
};

} // namespace Brindlecue
