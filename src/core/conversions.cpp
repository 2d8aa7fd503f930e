/*
 * Turns setting texts into numbers in three ways. strictNumber accepts only a whole text that is a
 * finite number. leadingNumber takes whatever number starts the text. roundHalfEven turns a double
 * into a clamped int.
 */
#include "conversions.h"

#include "apperror.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>

namespace Brindlecue::Conversions {

double strictNumber(const QString& text) {
    bool ok = false;
    // The trimmed text must parse as a whole. An infinite or NaN result is refused just like bad
    // text, and the quoted text is cut to 80 characters.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        throw AppError(QStringLiteral("Type mismatch: \"%1\" is not a number").arg(text.left(80)));
    }
    return value;
}

double leadingNumber(const QString& text) {
    static const QRegularExpression leading(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    // Example: " -2.5e3 dB" captures "-2.5e3" and gives -2500, while "dB 5" has no leading number
    // and gives 0.
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch()) {
        return 0.0;
    }
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    if (ok) {
        return value;
    }
    // Only an exponent out of range gets here: the sign of the text says which end.
    return match.captured(1).startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
}

int roundHalfEven(double value, int low, int high) {
    if (std::isnan(value)) {
        return low;
    }
    // Bounds are checked before rounding, so only values strictly inside (low, high) reach the int
    // cast.
    if (value <= low) {
        return low;
    }
    if (value >= high) {
        return high;
    }
    const int previous = std::fegetround();
    // The rounding mode is set to nearest for this call and the caller's mode restored after, so
    // 2.5 gives 2 and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return static_cast<int>(rounded);
}

} // namespace Brindlecue::Conversions
