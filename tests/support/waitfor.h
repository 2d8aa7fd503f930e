#pragma once
// Waits in real time, letting events run, until a condition holds.

#include <QElapsedTimer>
#include <QTest>

namespace Brindlecue::Testing {

// False when `condition` still does not hold after `limitMs`.
template <class F> bool waitFor(F&& condition, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

} // namespace Brindlecue::Testing
