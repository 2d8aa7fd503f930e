#pragma once
// The engine's threads for work that waits on a file (opening and decoding files, moving or
// bringing down decoders, reading tags): a queue of jobs, urgent ones first. A job the engine
// stopped waiting for (a file that never answers) is abandoned: another thread takes its
// place, so it holds nothing else up, and its thread ends when the job does. Going away waits
// a bounded time for running jobs.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Brindlecue {

class WorkerThreads {
public:
    enum class Priority { Urgent, Ahead };
    using Job = std::function<void()>;
    class Ticket;
    using TicketPtr = std::shared_ptr<Ticket>;

    explicit WorkerThreads(int threads);
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    TicketPtr run(Priority priority, Job job);
    // Whoever waits for `ticket` no longer does: if it is running, a new thread takes its place.
    void abandon(const TicketPtr& ticket);
    // Nobody wants `ticket`'s job any more: not begun, it never runs; running, it is abandoned.
    void drop(const TicketPtr& ticket);

private:
    struct Shared;
    static void work(const std::shared_ptr<Shared>& shared);
    void addThread();

    std::shared_ptr<Shared> m_shared;
};

} // namespace Brindlecue
