#pragma once
// Conversions of stored setting texts to numbers, as the readers of the settings use them.

#include <QString>

namespace Brindlecue::Conversions {

// Strict: the whole text (spaces around it allowed) must be a decimal number,
// otherwise throws AppError("Type mismatch").
double strictNumber(const QString& text);

// The leading numeric part of the text ("73.5 dB" gives 73.5); 0 when there is none.
double leadingNumber(const QString& text);

// Nearest whole number, a half going to the even neighbour; clamped to [low, high].
int roundHalfEven(double value, int low, int high);

} // namespace Brindlecue::Conversions
