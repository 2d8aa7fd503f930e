#pragma once
// The engine's own worker threads. Work that may block (opening, prerolling, probing) runs
// here; its outcome comes back to the engine's thread as a queued call. A job the engine
// gave up on (it took too long) is abandoned, never waited for: the pool grows by one
// thread while it still runs, and whatever it returns is dropped. Going away waits a bounded
// time for running jobs and then leaves them to their threads.

#include <functional>
#include <memory>

#include <QObject>
#include <QThreadPool>

namespace Brindlecue::Gst {

class EngineWorkers {
public:
    // What a job hands back: run on the home thread, unless the home is gone by then.
    using Delivery = std::function<void()>;
    class Job;
    using JobHandle = std::shared_ptr<Job>;

    // Outcomes are delivered to `home`'s thread, while `home` exists.
    explicit EngineWorkers(QObject* home);
    ~EngineWorkers();
    EngineWorkers(const EngineWorkers&) = delete;
    EngineWorkers& operator=(const EngineWorkers&) = delete;

    // Runs `work` on a worker; what it returns is called on the home thread.
    JobHandle run(std::function<Delivery()> work);
    // Its outcome is no longer wanted: a job not yet begun never begins.
    static void drop(const JobHandle& job);
    // The engine no longer waits for `job`: another thread takes its place meanwhile.
    static void abandon(const JobHandle& job);

private:
    class Mailbox;
    class Threads;
    std::shared_ptr<Mailbox> m_mailbox;
    std::shared_ptr<Threads> m_threads;
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace Brindlecue::Gst
