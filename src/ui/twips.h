#pragma once
// The window's designed positions and sizes are in twips: 15 twips to a pixel at 96 dpi.

#include <QRect>

#include <cmath>

namespace Brindlecue::Twips {

inline int toPixels(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

inline QRect rect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace Brindlecue::Twips
