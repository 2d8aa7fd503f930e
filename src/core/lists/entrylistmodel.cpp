/*
 * Keeps the texts and their ids in two lists that always stay aligned index for index, with a hash
 * from id to position that is built lazily and cleared by every edit that moves entries. Positions
 * are 1-based, and checkPosition throws AppError outside 1..count(). Each edit wraps its change in
 * the matching Qt begin/end calls or signals, then moves the selected position to follow its
 * entry, and finally emits edited().
 */
#include "entrylistmodel.h"

#include "core/apperror.h"

#include <algorithm>

namespace Brindlecue {

EntryListModel::EntryListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void EntryListModel::addColumn(const QString& heading) {
    const int column = static_cast<int>(m_headings.size());
    // No column is inserted for the first heading, because columnCount() already reports one
    // column while there are no headings.
    if (column == 0) {
        // The first heading names the column that was shown untitled until now.
        m_headings.append(heading);
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        return;
    }
    beginInsertColumns({}, column, column);
    m_headings.append(heading);
    endInsertColumns();
}

QString EntryListModel::text(qsizetype position) const {
    checkPosition(position);
    return m_entries.at(position - 1);
}

quint64 EntryListModel::idAt(qsizetype position) const {
    checkPosition(position);
    return m_ids.at(position - 1);
}

qsizetype EntryListModel::positionOf(quint64 id) const {
    // Ids start at 1 (newId pre-increments from 0), so 0 can never match and means no entry.
    if (id == 0) {
        return 0;
    }
    // An empty hash over a non-empty list means an edit cleared it; it is rebuilt here with
    // 1-based positions.
    if (m_positions.isEmpty() && !m_ids.isEmpty()) {
        m_positions.reserve(m_ids.size());
        for (qsizetype i = 0; i < m_ids.size(); ++i) {
            m_positions.insert(m_ids.at(i), i + 1);
        }
    }
    return m_positions.value(id, 0);
}

qsizetype EntryListModel::find(const QString& text) const {
    // indexOf gives -1 when the text is absent, which the +1 turns into 0.
    return m_entries.indexOf(text) + 1;
}

void EntryListModel::add(const QString& text) {
    insert(count() + 1, text);
}

void EntryListModel::addAll(const QStringList& texts) {
    if (texts.isEmpty()) {
        return;
    }
    // The new rows follow the old ones: with 3 entries and 2 texts, rows 3..4 are inserted.
    const int first = static_cast<int>(m_entries.size());
    beginInsertRows({}, first, first + static_cast<int>(texts.size()) - 1);
    m_entries.append(texts);
    m_ids.reserve(m_ids.size() + texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        m_ids.append(newId());
    }
    forgetPositions();
    endInsertRows();
    emit edited();
}

void EntryListModel::insert(qsizetype position, const QString& text) {
    // count() + 1 lies outside checkPosition's range but is allowed, and it appends.
    if (position != count() + 1) {
        checkPosition(position);
    }
    const int row = static_cast<int>(position - 1);
    beginInsertRows({}, row, row);
    m_entries.insert(row, text);
    m_ids.insert(row, newId());
    forgetPositions();
    endInsertRows();
    // The new entry goes before `position`, so a selection at or after it moves down one: selected
    // 3, insert at 3 gives 4.
    if (m_selected >= position) {
        ++m_selected;
        emit selectionChanged(m_selected);
    }
    emit edited();
}

void EntryListModel::remove(qsizetype position) {
    checkPosition(position);
    const int row = static_cast<int>(position - 1);
    // Raised only between begin and end, so views that react to the removal can tell it apart from
    // a plain selection change.
    m_removing = true;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    m_ids.removeAt(row);
    forgetPositions();
    endRemoveRows();
    m_removing = false;
    // Removing the selected entry leaves nothing selected; an entry after it moves up one.
    if (m_selected == position) {
        m_selected = 0;
        emit selectionChanged(0);
    } else if (m_selected > position) {
        --m_selected;
        emit selectionChanged(m_selected);
    }
    emit edited();
}

qsizetype EntryListModel::removeAll(const QString& text) {
    qsizetype removed = 0;
    // Walks from the end, so each removal shifts only entries that have already been visited.
    for (qsizetype position = count(); position >= 1; --position) {
        if (m_entries.at(position - 1) == text) {
            remove(position);
            ++removed;
        }
    }
    return removed;
}

QList<qsizetype> EntryListModel::positionsOf(const QString& text) const {
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i) == text) {
            positions.append(i + 1);
        }
    }
    return positions;
}

qsizetype EntryListModel::rename(const QString& from, const QString& to) {
    qsizetype renamed = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i) == from) {
            // The id and the position stay the same, so the position hash stays valid and is not
            // cleared.
            m_entries[i] = to;
            const QModelIndex changed = index(static_cast<int>(i), 0);
            emit dataChanged(changed, changed);
            ++renamed;
        }
    }
    if (renamed > 0) {
        emit edited();
    }
    return renamed;
}

void EntryListModel::clear() {
    replaceAll({});
}

void EntryListModel::replaceAll(const QStringList& texts) {
    beginResetModel();
    m_entries = texts;
    m_ids.clear();
    m_ids.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        m_ids.append(newId());
    }
    forgetPositions();
    endResetModel();
    if (m_selected != 0) {
        m_selected = 0;
        emit selectionChanged(0);
    }
    emit edited();
}

void EntryListModel::swap(qsizetype first, qsizetype second) {
    checkPosition(first);
    checkPosition(second);
    m_entries.swapItemsAt(first - 1, second - 1);
    m_ids.swapItemsAt(first - 1, second - 1);
    forgetPositions();
    emit dataChanged(index(static_cast<int>(first - 1), 0), index(static_cast<int>(first - 1), 0));
    emit dataChanged(index(static_cast<int>(second - 1), 0), index(static_cast<int>(second - 1), 0));
    emit edited();
}

void EntryListModel::select(qsizetype position, SelectedBy by) {
    if (position != 0) {
        checkPosition(position);
    }
    // Who chose is recorded even when the position is unchanged; the signal is sent only on a
    // change.
    m_selectedBy = by;
    if (m_selected != position) {
        m_selected = position;
        emit selectionChanged(position);
    }
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
    // At least one column, so the list shows before any heading is added.
    return parent.isValid() ? 0 : std::max(1, headingCount());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    // Only column 0 carries text; other columns exist for their headings.
    if (!index.isValid() || index.column() != 0 || index.row() >= m_entries.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return m_entries.at(index.row());
    }
    return {};
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headings.size()) {
        return m_headings.at(section);
    }
    return {};
}

void EntryListModel::checkPosition(qsizetype position) const {
    if (position < 1 || position > m_entries.size()) {
        throw AppError(QStringLiteral("Index out of bounds: entry %1 of a list of %2")
                           .arg(position)
                           .arg(m_entries.size()));
    }
}

} // namespace Brindlecue
