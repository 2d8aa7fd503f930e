/*
 * Keeps the name and description behind each hot-key identifier and reports combinations other
 * programs hold; backends supply identifier numbers through doAddAtom and the binding through
 * doRegister.
 */
#include "globalhotkeys.h"

namespace Brindlecue {

Q_LOGGING_CATEGORY(lcHotKeys, "brindlecue.hotkeys", QtWarningMsg)

namespace {
constexpr quint32 FirstAtom = 0xC000;
}

// A known name returns its identifier from a linear search, so the backend is asked once per name;
// an identifier of 0 is never stored.
quint32 GlobalHotKeys::addAtom(const QString& name) {
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) {
        if (it.value() == name) {
            return it.key();
        }
    }
    const quint32 identifier = doAddAtom(name);
    if (identifier != 0) {
        m_names.insert(identifier, name);
    }
    return identifier;
}

bool GlobalHotKeys::registerHotKey(quint32 identifier, const QKeySequence& combination,
                                   const QString& description) {
    // An unknown identifier, or a sequence other than a single key chord, is refused before the
    // backend is asked.
    if (!m_names.contains(identifier) || combination.count() != 1) {
        return false;
    }
    m_descriptions.insert(identifier, description);
    const bool registered = doRegister(identifier, combination);
    qCDebug(lcHotKeys) << atomName(identifier) << identifier << combination << "registered:" << registered;
    return registered;
}

quint32 GlobalHotKeys::doAddAtom(const QString&) {
    // Example: the first new name gets FirstAtom and the second FirstAtom + 1, because addAtom
    // stores each before the next is asked for.
    return FirstAtom + static_cast<quint32>(m_names.size());
}

void GlobalHotKeys::reportTaken(const QKeySequence& combination) {
    qCDebug(lcHotKeys) << "taken by another program:" << combination;
    m_taken.append(combination.toString(QKeySequence::NativeText));
    // Each report repeats every combination taken so far, joined by commas.
    if (m_taken.size() == 1) {
        emit statusMessage(
            tr("%1 is held by another program, so it does nothing here.").arg(m_taken.first()));
    } else {
        emit statusMessage(tr("%1 are held by another program (is Brindlecue already running?), so they do "
                              "nothing here.")
                               .arg(m_taken.join(QStringLiteral(", "))));
    }
}

} // namespace Brindlecue
