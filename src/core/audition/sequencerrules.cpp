#include "sequencerrules.h"

#include "core/apperror.h"
#include "core/conversions.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace Brindlecue::SequencerRules {

qsizetype RandomIndex(qsizetype n, const Uniform& uniform) {
    return static_cast<qsizetype>(uniform() * static_cast<double>(n)) + 1;
}

qsizetype randomOtherThan(qsizetype current, qsizetype n, const Uniform& uniform) {
    // A fair generator repeats the current entry 1000 times in a row next to never; one
    // that keeps giving the same number must not hang the window: take the next entry.
    constexpr int MaxDraws = 1000;
    qsizetype pick = RandomIndex(n, uniform);
    for (int draw = 1; n > 1 && pick == current; ++draw) {
        pick = draw < MaxDraws ? RandomIndex(n, uniform) : current % n + 1;
    }
    return pick;
}

int introSeconds(const QString& text) {
    const double value = Conversions::strictNumber(text);
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max()) {
        throw AppError(QStringLiteral("Overflow: %1 seconds is out of range").arg(text.left(80)));
    }
    return Conversions::roundHalfEven(value, std::numeric_limits<qint16>::min(),
                                      std::numeric_limits<qint16>::max());
}

qint64 wholeSeconds(double seconds) {
    return Conversions::roundHalfEven(seconds, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max());
}

qint64 introEnd(double start, const QString& text) {
    return wholeSeconds(start + introSeconds(text));
}

bool isNormalFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

} // namespace Brindlecue::SequencerRules
