#pragma once
// Measures how fast a playing file runs against the clock: seconds of the file heard per
// second of real time, over at least 0.6 s of the file.

#include <algorithm>

#include <QElapsedTimer>
#include <QTest>

#include "core/audition/clsmusic.h"

namespace Brindlecue::Testing {

// 0 when the file does not advance by 0.6 s within `limitMs`.
inline double heardRate(const clsMusic& player, int limitMs) {
    if (!QTest::qWaitFor([&] { return player.Position() > 0.1; }, limitMs)) {
        return 0.0;
    }
    QElapsedTimer clock;
    clock.start();
    const double from = player.Position();
    if (!QTest::qWaitFor([&] { return player.Position() > from + 0.6; }, limitMs)) {
        return 0.0;
    }
    const double to = player.Position();
    return (to - from) * 1000.0 / static_cast<double>(std::max<qint64>(1, clock.elapsed()));
}

} // namespace Brindlecue::Testing
