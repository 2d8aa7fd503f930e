#pragma once
// Real-time scheduling granted by the desktop's RealtimeKit service (org.freedesktop.RealtimeKit1
// on the system bus), the way sound servers and their clients get it without privileges.

#include "core/audition/realtimescheduler.h"

namespace Brindlecue {

class RealtimeKit final : public RealtimeScheduler {
public:
    bool makeRealtime(long threadId, int priority, QString& why) override;
};

} // namespace Brindlecue
