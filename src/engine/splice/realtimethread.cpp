#include "realtimethread.h"

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/resource.h>

#include <QLoggingCategory>

#include "core/mailbox.h"

namespace Brindlecue::Splice {

namespace {

Q_LOGGING_CATEGORY(lcRealtime, "brindlecue.engine.realtime", QtWarningMsg)

// A real-time thread that runs this long without sleeping gets SIGXCPU (then SIGKILL at the
// hard limit): a runaway feeding thread cannot freeze the desktop. RealtimeKit refuses a
// process without such a limit.
constexpr rlim_t MostRunUs = 200000;

void limitRunTime() {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) == 0 && limit.rlim_max != RLIM_INFINITY &&
        limit.rlim_max < MostRunUs) {
        return; // a tighter limit is set already
    }
    limit.rlim_cur = MostRunUs;
    limit.rlim_max = MostRunUs;
    setrlimit(RLIMIT_RTTIME, &limit);
}

bool makeRealtimeDirectly(long threadId, QString& why) {
    sched_param parameters{};
    parameters.sched_priority = RealtimeThread::Priority;
    if (sched_setscheduler(static_cast<pid_t>(threadId), SCHED_RR | SCHED_RESET_ON_FORK, &parameters) == 0) {
        return true;
    }
    why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

void RealtimeThread::request(long threadId, const std::shared_ptr<RealtimeScheduler>& fallback) {
    limitRunTime();
    QString refused;
    if (makeRealtimeDirectly(threadId, refused)) {
        qCInfo(lcRealtime) << "the sound output's thread runs in real time";
        return;
    }
    if (!fallback) {
        qCInfo(lcRealtime) << "the sound output's thread runs at the normal priority:" << refused;
        return;
    }
    runInBackground([threadId, fallback, refused] {
        QString why;
        if (fallback->makeRealtime(threadId, Priority, why)) {
            qCInfo(lcRealtime) << "the sound output's thread runs in real time (granted by RealtimeKit)";
        } else {
            qCInfo(lcRealtime) << "the sound output's thread runs at the normal priority:" << refused << "/"
                               << why;
        }
    });
}

} // namespace Brindlecue::Splice
