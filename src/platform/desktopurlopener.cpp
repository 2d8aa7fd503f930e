#include "desktopurlopener.h"

#include <QDesktopServices>
#include <QUrl>

namespace Brindlecue {

bool DesktopUrlOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace Brindlecue
