#pragma once
// A random pick drawn ahead of the intro timer's next run, so that its file can be opened
// early. It holds only while the play list has the same entry at that place and the same
// entry is current; a run that picks at random then takes it instead of drawing anew
// (the pick is just as uniform, only drawn earlier).

#include "core/lists/entrylistmodel.h"

#include <QString>

#include <optional>

namespace Brindlecue {

class ReservedPick {
public:
    void reserve(const EntryListModel& list, qsizetype position) {
        m_position = position;
        m_current = list.selectedPosition();
        m_text = list.text(position);
    }
    // The reserved position, if it still holds for `list`.
    std::optional<qsizetype> peek(const EntryListModel& list) const {
        const bool holds = m_position >= 1 && m_position <= list.count() && list.text(m_position) == m_text &&
                           list.selectedPosition() == m_current &&
                           (list.count() == 1 || m_position != m_current);
        return holds ? std::optional<qsizetype>(m_position) : std::nullopt;
    }
    // As peek(), and forgets the pick.
    std::optional<qsizetype> take(const EntryListModel& list) {
        const auto position = peek(list);
        m_position = 0;
        return position;
    }

private:
    qsizetype m_position = 0;
    qsizetype m_current = 0;
    QString m_text;
};

} // namespace Brindlecue
