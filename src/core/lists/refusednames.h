#pragma once
// Paths left out of an addition, each with why, told in one note: when several are refused
// at once the user reads of all of them, not only of the last.

#include <QList>
#include <QString>

namespace Brindlecue {

class RefusedNames {
public:
    void add(const QString& path, const QString& why) { m_refused.append({path, why}); }
    // Paths left out unread, past the most that are taken at once.
    void addUnread(qsizetype count, qsizetype most) {
        m_unread += count;
        m_most = most;
    }
    bool isEmpty() const { return m_refused.isEmpty() && m_unread == 0; }
    qsizetype count() const { return m_refused.size() + m_unread; }

    // One line for the status line: the first few named with why, then how many more.
    QString note() const;

    static constexpr qsizetype Named = 3;

private:
    struct Refused {
        QString path;
        QString why;
    };
    QList<Refused> m_refused;
    qsizetype m_unread = 0;
    qsizetype m_most = 0;
};

} // namespace Brindlecue
