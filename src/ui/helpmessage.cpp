/*
 * Builds the help text from a fixed question line and the support page constant, and shows it
 * through Prompts, titled with the product name, with no icon.
 */
#include "helpmessage.h"

#include "app/applicationtitle.h"
#include "app/supportaddresses.h"
#include "platform/prompts.h"

namespace Brindlecue::HelpMessage {

QString text() {
    return QStringLiteral("Questions? Please contact Team Tarnwick at ") +
           QLatin1String(SupportAddresses::ContactFormPage);
}

void show(Prompts& prompts) {
    prompts.message(applicationTitle(QLatin1String(ProductName)), text(), Prompts::Icon::None);
}

} // namespace Brindlecue::HelpMessage
