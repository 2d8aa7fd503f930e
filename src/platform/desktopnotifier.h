#pragma once
// Notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus). The call is sent without waiting for its answer.

#include "core/notifier.h"

namespace Brindlecue {

class DesktopNotifier : public Notifier {
public:
    bool notify(const QString& title, const QString& text) override;
};

} // namespace Brindlecue
