#pragma once
// The "Help" button's message: where to ask questions. The program has no other help.

#include <QString>

namespace Brindlecue {

class Messenger;

namespace HelpMessage {

// "Questions? Please contact Team Tarnwick at " and the address of the contact-form page.
QString text();
// A box with only an OK button and no icon, titled with the application title.
void show(Messenger& messenger);

} // namespace HelpMessage
} // namespace Brindlecue
