/*
 * Arms a precise single-shot timer only when the intro's mark falls within the coming tick, and
 * forwards its timeout as markReached.
 */
#include "introclock.h"

#include <cmath>

namespace Brindlecue {

namespace {
constexpr int SlackMs = 50;
}

IntroClock::IntroClock(QObject* parent)
    : QObject(parent) {
    m_shot.setSingleShot(true);
    m_shot.setTimerType(Qt::PreciseTimer);
    connect(&m_shot, &QTimer::timeout, this, &IntroClock::markReached);
}

void IntroClock::approach(double secondsLeft, int tickMs) {
    // Example: a 100 ms tick with 0.12 s left gives 120 ≤ 150, so the timer is armed; 0.2 s left
    // is skipped.
    const int left = static_cast<int>(std::lround(std::max(0.0, secondsLeft) * 1000.0));
    if (left > tickMs + SlackMs) {
        return;
    }
    m_shot.start(left);
}

} // namespace Brindlecue
