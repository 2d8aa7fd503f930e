#pragma once
// Ends an intro on its mark: the 100 ms intro timer alone may end it up to 100 ms late,
// so when the mark is near, a precise single-shot timer is armed for the time left.

#include <QObject>
#include <QTimer>

namespace Brindlecue {

class IntroClock : public QObject {
    Q_OBJECT
public:
    explicit IntroClock(QObject* parent = nullptr);

    // Arms the single shot when `secondsLeft` falls within the coming tick of `tickMs`
    // (and some slack); a mark further away is left to the next tick.
    void approach(double secondsLeft, int tickMs);
    void cancel() { m_shot.stop(); }
    bool isArmed() const { return m_shot.isActive(); }

signals:
    void markReached();

private:
    QTimer m_shot;
};

} // namespace Brindlecue
