#pragma once
// Now and then (one start in a hundred, on average) opens the maker's home page.

#include <functional>

namespace Brindlecue {

class UrlOpener;

class HomePage {
public:
    // `uniform` gives a number in [0, 1); by default a generator seeded from the time of day.
    using RandomSource = std::function<double()>;
    static RandomSource timeSeededSource();

    // Draws 1..100 and opens the home page when the draw is 7. Returns the draw.
    static int maybeOpen(const RandomSource& uniform, UrlOpener& opener);
};

} // namespace Brindlecue
