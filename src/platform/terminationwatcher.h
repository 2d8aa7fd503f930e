#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop, so the program
// can close its window (and save its lists) instead of dying on the spot. The signals are
// read on a thread of its own: a second one ends the program even when the event loop does
// not answer (its thread hangs in a stalled mount, say), after the last save it is given,
// which must run on any thread and wait a bounded time.

#include <QObject>

#include <functional>
#include <mutex>
#include <thread>

namespace Brindlecue {

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

    // What runs before a second signal ends the program.
    void setLastSave(std::function<void()> save);

signals:
    // The first signal (later ones end the program).
    void terminationRequested(int signalNumber);

private:
    void watch();
    [[noreturn]] void endNow(int signalNumber);

    int m_readFd = -1;
    int m_writeFd = -1;
    std::mutex m_mutex;
    std::function<void()> m_lastSave;
    std::thread m_thread;
};

} // namespace Brindlecue
