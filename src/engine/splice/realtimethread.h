#pragma once
// Real-time scheduling for the thread that feeds the sound output, the way sound servers and
// their clients get it: directly where the process may (a raised RLIMIT_RTPRIO, or the
// capability), else from the desktop's RealtimeKit (a RealtimeScheduler) on a thread of its
// own, so the feeding thread never waits for the answer. Once a thread is real-time it keeps
// a limit on the CPU time it may take without sleeping (RLIMIT_RTTIME), as RealtimeKit asks.

#include <memory>

#include "core/audition/realtimescheduler.h"

namespace Brindlecue::Splice {

class RealtimeThread {
public:
    // The priority asked for: below the sound server's own threads, above everything else.
    static constexpr int Priority = 5;
    // Makes the thread `threadId` real-time, now or soon; says in the log how it went.
    static void request(long threadId, const std::shared_ptr<RealtimeScheduler>& fallback);
};

} // namespace Brindlecue::Splice
