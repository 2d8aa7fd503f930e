#include "entrylistmodel.h"

#include "core/apperror.h"

namespace Brindlecue {

EntryListModel::EntryListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void EntryListModel::addColumn(const QString& heading) {
    const int column = static_cast<int>(m_headings.size());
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

void EntryListModel::add(const QString& text) {
    const int row = static_cast<int>(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(text);
    endInsertRows();
}

void EntryListModel::addAll(const QStringList& texts) {
    if (texts.isEmpty()) {
        return;
    }
    const int first = static_cast<int>(m_entries.size());
    beginInsertRows({}, first, first + static_cast<int>(texts.size()) - 1);
    m_entries.append(texts);
    endInsertRows();
}

void EntryListModel::remove(qsizetype position) {
    checkPosition(position);
    const int row = static_cast<int>(position - 1);
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    if (m_selected == position) {
        m_selected = 0;
        emit selectionChanged(0);
    } else if (m_selected > position) {
        --m_selected;
        emit selectionChanged(m_selected);
    }
}

void EntryListModel::clear() {
    beginResetModel();
    m_entries.clear();
    endResetModel();
    if (m_selected != 0) {
        m_selected = 0;
        emit selectionChanged(0);
    }
}

void EntryListModel::swap(qsizetype first, qsizetype second) {
    checkPosition(first);
    checkPosition(second);
    m_entries.swapItemsAt(first - 1, second - 1);
    emit dataChanged(index(static_cast<int>(first - 1), 0), index(static_cast<int>(first - 1), 0));
    emit dataChanged(index(static_cast<int>(second - 1), 0), index(static_cast<int>(second - 1), 0));
}

void EntryListModel::select(qsizetype position) {
    if (position != 0) {
        checkPosition(position);
    }
    if (m_selected != position) {
        m_selected = position;
        emit selectionChanged(position);
    }
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(1, headingCount());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.row() >= m_entries.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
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
