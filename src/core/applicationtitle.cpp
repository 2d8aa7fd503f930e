/*
 * Shortens a product name from the end, one word at a time, while it is longer than 40 characters.
 * A name with a space always loses at least its last word.
 */
#include "applicationtitle.h"

namespace Brindlecue {

QString applicationTitle(const QString& productName) {
    QString title = productName;
    do {
        const qsizetype lastSpace = title.lastIndexOf(QLatin1Char(' '));
        if (lastSpace < 0) {
            return title;
        }
        title.truncate(lastSpace);
    } while (title.size() > 40);
    return title;
}

} // namespace Brindlecue
