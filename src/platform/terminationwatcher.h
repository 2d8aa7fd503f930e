#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop, so the program
// can close its window (and save its lists) instead of dying on the spot.

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace Brindlecue {

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    int m_readFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace Brindlecue
