/*
 * Builds the one-line note for paths refused in an addition. Up to Named paths are quoted with
 * why, a count stands for the rest, then a sentence tells of paths left unread. It gives an empty
 * string when neither was recorded.
 */
#include "refusednames.h"

#include <algorithm>

#include <QStringList>

namespace Brindlecue {

namespace {

// A name as one line shows it: a line break inside it would break the line.
QString oneLine(QString text) {
    // Line breaks become a backslash and a letter, so a name with a line break inside shows as
    // "a\nb" on one line.
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
}

} // namespace

QString RefusedNames::note() const {
    if (isEmpty()) {
        return {};
    }
    QString unread = m_unread == 0 ? QString()
                                   : QStringLiteral("%1 more were not read: at most %2 are taken at once.")
                                         .arg(m_unread)
                                         .arg(m_most);
    if (m_refused.isEmpty()) {
        return unread;
    }
    // One refusal alone gets its own sentence; with unread paths too it falls to the "Not added:"
    // form below, so both sentences end with a full stop.
    if (m_refused.size() == 1 && unread.isEmpty()) {
        return QStringLiteral("\u201c%1\u201d was not added: %2.")
            .arg(oneLine(m_refused.first().path), m_refused.first().why);
    }
    QStringList named;
    for (qsizetype i = 0; i < std::min(Named, m_refused.size()); ++i) {
        named.append(QStringLiteral("\u201c%1\u201d (%2)").arg(oneLine(m_refused[i].path), m_refused[i].why));
    }
    QString note = m_refused.size() == 1 ? QStringLiteral("Not added: %1").arg(named.first())
                                         : QStringLiteral("%1 were not added: %2")
                                               .arg(m_refused.size())
                                               .arg(named.join(QStringLiteral(", ")));
    // With five refused, three are named and " and 2 more" follows.
    if (m_refused.size() > Named) {
        note += QStringLiteral(" and %1 more").arg(m_refused.size() - Named);
    }
    note += QLatin1Char('.');
    return unread.isEmpty() ? note : note + QLatin1Char(' ') + unread;
}

} // namespace Brindlecue
