/*
 * Builds the help text from a fixed sentence and the contact-form address, and shows it through
 * the messenger without an icon.
 */
#include "helpmessage.h"

#include "core/messenger.h"
#include "core/supportaddresses.h"

namespace Brindlecue::HelpMessage {

QString text() {
    return QStringLiteral("Questions? Please contact Team Tarnwick at ") +
           QLatin1String(SupportAddresses::ContactFormPage);
}

void show(Messenger& messenger) {
    messenger.tell(text(), Prompts::Icon::None);
}

} // namespace Brindlecue::HelpMessage
