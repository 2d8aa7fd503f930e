/*
 * Turns playback and list events into requests to the heard store and routes its answers back.
 * leaveOutHeard() files its callback in m_waiting under the number askHeard returns; the
 * heardKnown handler takes it out and runs it through the command queue with the paths not heard.
 * Store problems go to the messenger.
 */
#include "heardmarks.h"

#include "core/commandqueue.h"
#include "core/heard/heardstore.h"
#include "core/messenger.h"

#include <QLocale>

namespace Brindlecue {

HeardMarks::HeardMarks(HeardStore& store, Messenger& messenger, CommandQueue& commands, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_messenger(messenger)
    , m_commands(commands) {
    connect(&store, &HeardStore::heardKnown, this,
            [this](quint64 request, const QStringList& paths, const QList<bool>& heard) {
                // take() removes the entry, so each callback runs at most once; an answer whose
                // number is not waiting yields an empty function and is dropped.
                const Filtered then = m_waiting.take(request);
                if (!then) {
                    return;
                }
                QStringList notHeard;
                notHeard.reserve(paths.size());
                for (qsizetype i = 0; i < paths.size(); ++i) {
                    // value(i) gives false past the end of `heard`, so a path without an answer
                    // counts as not heard.
                    if (!heard.value(i)) {
                        notHeard.append(paths.at(i));
                    }
                }
                // Handled as the program's own news: never inside another command or a box.
                m_commands.runInternal([this, then, notHeard, total = paths.size()] {
                    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
                    m_messenger.status(QStringLiteral("%1 of %2 not heard yet")
                                           .arg(numbers.toString(notHeard.size()), numbers.toString(total)));
                    then(notHeard);
                });
            });
    connect(&store, &HeardStore::problem, this,
            [this](const QString& message) { m_messenger.problem(QStringLiteral("heard marks"), message); });
}

bool HeardMarks::played(const QString& path, double secondsHeard, bool reachedItsEnd) {
    // An ended intro counts whatever its length; one left early needs EnoughSeconds, so 1.5
    // seconds gives false and 2.0 gives true.
    if (path.isEmpty() || (!reachedItsEnd && secondsHeard < EnoughSeconds)) {
        return false;
    }
    m_store.markHeard(path);
    return true;
}

void HeardMarks::mark(const QString& path) {
    if (!path.isEmpty()) {
        m_store.markHeard(path);
    }
}

void HeardMarks::leaveOutHeard(const QStringList& paths, Filtered then) {
    m_waiting.insert(m_store.askHeard(paths), std::move(then));
}

bool HeardMarks::forget(const QStringList& paths) {
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    const QString question =
        QStringLiteral("Forget which of the %1 files of the lists you have heard? They will "
                       "all count as not heard yet.")
            .arg(numbers.toString(paths.size()));
    // Any answer but Yes leaves every mark as it is.
    if (m_messenger.ask(question) != Prompts::Answer::Yes) {
        return false;
    }
    m_store.forget(paths);
    return true;
}

} // namespace Brindlecue
