#include "helpmessage.h"

#include "core/applicationtitle.h"
#include "core/supportaddresses.h"
#include "core/prompts.h"

namespace Brindlecue::HelpMessage {

QString text() {
    return QStringLiteral("Questions? Please contact Team Tarnwick at ") +
           QLatin1String(SupportAddresses::ContactFormPage);
}

void show(Prompts& prompts) {
    prompts.message(applicationTitle(QLatin1String(ProductName)), text(), Prompts::Icon::None);
}

} // namespace Brindlecue::HelpMessage
