/*
 * Decides at a start whether to open the home page; the random source is passed in, so a test can
 * fix the draw.
 */
#include "homepage.h"

#include "core/urlopener.h"
#include "supportaddresses.h"

#include <QTime>
#include <QUrl>

#include <memory>
#include <random>

namespace Brindlecue {

HomePage::RandomSource HomePage::timeSeededSource() {
    auto engine =
        std::make_shared<std::mt19937>(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay()));
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

int HomePage::maybeOpen(const RandomSource& uniform, UrlOpener& opener) {
    // [0, 1) times 100, truncated, gives 0..99, so the draw is 1..100; 0.0612 gives 6, which makes
    // draw 7.
    const int draw = static_cast<int>(uniform() * 100.0) + 1;
    if (draw == 7) {
        opener.open(QUrl(QLatin1String(SupportAddresses::HomePage)));
    }
    return draw;
}

} // namespace Brindlecue
