#pragma once
// Real-time scheduling for a thread of this process, granted by the desktop (RealtimeKit) to
// a program that may not take it itself. The media engine asks for it for the thread that
// feeds the sound output, so that a busy machine cannot starve the output.

#include <QString>

namespace Brindlecue {

class RealtimeScheduler {
public:
    virtual ~RealtimeScheduler() = default;
    // Asks for round-robin real-time scheduling of the thread `threadId` (a kernel thread id of
    // this process) at `priority` (1..99; the service may grant less). Blocks for a round trip
    // to the service: not on a thread that must not wait. False, and why, when it was refused.
    virtual bool makeRealtime(long threadId, int priority, QString& why) = 0;
};

} // namespace Brindlecue
