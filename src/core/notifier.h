#pragma once
// The desktop's notifications: a short message that shows for a while without taking the
// keyboard from the program the user works in. Used for messages caused by a hot key or the
// desktop's media controls, which must not open a box over another program.

#include <QString>

namespace Brindlecue {

class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows the message; false when the desktop has no notification service.
    virtual bool notify(const QString& title, const QString& text) = 0;
};

} // namespace Brindlecue
