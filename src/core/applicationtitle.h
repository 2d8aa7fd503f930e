#pragma once
// The name under which the running program is listed, derived from the product name.

#include <QString>

namespace Brindlecue {

inline constexpr char ProductName[] = "Brindlecue";

// Removes the last word with the space before it, and repeats while the rest is longer
// than 40 characters. A name without a space is kept whole.
QString applicationTitle(const QString& productName);

} // namespace Brindlecue
