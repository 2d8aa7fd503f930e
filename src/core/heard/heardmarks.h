#pragma once
// What the program does with the heard marks: it marks a file heard when its intro played to
// its end, or was left by the user after at least two seconds; with the option "only files not
// heard yet" it leaves heard files out of the play list (and says how many are left); and it
// forgets the marks of the lists shown when the user asks. The marks themselves are kept by a
// HeardStore (on its own thread); nothing here waits for it.

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

namespace Brindlecue {

class CommandQueue;
class HeardStore;
class Messenger;

class HeardMarks : public QObject {
    Q_OBJECT
public:
    using Filtered = std::function<void(QStringList notHeard)>;

    HeardMarks(HeardStore& store, Messenger& messenger, CommandQueue& commands, QObject* parent = nullptr);

    // How long an intro must have sounded for a file left early to count as heard.
    static constexpr double EnoughSeconds = 2.0;

    // The intro of `path` ended by itself, or was left after `secondsHeard`. True when that
    // makes it heard.
    bool played(const QString& path, double secondsHeard, bool reachedItsEnd);
    // Marks `path` heard as it is now (a heard file brought back where it was).
    void mark(const QString& path);
    // Hands `paths` less the heard ones to `then` (later, once the store has answered), and
    // says on the status line how many are left.
    void leaveOutHeard(const QStringList& paths, Filtered then);
    // Asks whether to forget the marks of `paths` and does so on Yes; true when forgotten.
    bool forget(const QStringList& paths);

private:
    HeardStore& m_store;
    Messenger& m_messenger;
    CommandQueue& m_commands;
    QHash<quint64, Filtered> m_waiting;
};

} // namespace Brindlecue
