#pragma once
// One list of entries (the file list, the folder list or the hidden play list). An entry is
// its text, a full path, and an id that stays with it while it is in the list (so the
// audition can keep its current entry by identity while other entries come and go).
// The model is the store of the list: views show it, and the core works on it directly.
// Positions are 1-based, as the list operations of the program count them. The selected
// entry is kept here too, with who chose it: the user (in a view) or the program.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

namespace Brindlecue {

class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class SelectedBy { Program, User };

    explicit EntryListModel(QObject* parent = nullptr);

    // Columns (headings only; widths belong to the view).
    void addColumn(const QString& heading);
    int headingCount() const { return static_cast<int>(m_headings.size()); }
    QString heading(int column) const { return m_headings.value(column); }

    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Text of the entry at `position` (1..count()); throws AppError outside.
    QString text(qsizetype position) const;
    const QStringList& entries() const { return m_entries; }

    // The id of the entry at `position` (1..count()), and the position of an id (0 when the
    // entry has left the list). Ids are never reused within a model.
    quint64 idAt(qsizetype position) const;
    qsizetype positionOf(quint64 id) const;
    // The position of the first entry whose text is `text` (exact), 0 when none.
    qsizetype find(const QString& text) const;

    void add(const QString& text);
    void addAll(const QStringList& texts);
    // Inserts before `position` (count() + 1 appends).
    void insert(qsizetype position, const QString& text);
    void remove(qsizetype position);
    // Every entry whose text is `text`; returns how many went.
    qsizetype removeAll(const QString& text);
    // The positions of the entries whose text is `text`, in order.
    QList<qsizetype> positionsOf(const QString& text) const;
    // Every entry whose text is `from` takes the text `to` (in place, keeping its id).
    qsizetype rename(const QString& from, const QString& to);
    void clear();
    // All entries at once (the play list's rebuild); nothing is selected afterwards.
    void replaceAll(const QStringList& texts);
    // Exchanges the entries at two positions (text and id).
    void swap(qsizetype first, qsizetype second);

    // The selected entry's position, 0 when none is selected.
    qsizetype selectedPosition() const { return m_selected; }
    SelectedBy selectedBy() const { return m_selectedBy; }
    // Entries are being removed now (views adjust their selections meanwhile).
    bool isRemoving() const { return m_removing; }
    void select(qsizetype position, SelectedBy by = SelectedBy::Program);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void selectionChanged(qsizetype position);
    // The entries changed (added, removed, moved, replaced).
    void edited();

private:
    void checkPosition(qsizetype position) const;
    quint64 newId() { return ++m_lastId; }
    void forgetPositions() { m_positions.clear(); }

    QStringList m_headings;
    QStringList m_entries;
    QList<quint64> m_ids;
    // Position of each id, rebuilt on demand after an edit.
    mutable QHash<quint64, qsizetype> m_positions;
    quint64 m_lastId = 0;
    qsizetype m_selected = 0;
    SelectedBy m_selectedBy = SelectedBy::Program;
    bool m_removing = false;
};

} // namespace Brindlecue
