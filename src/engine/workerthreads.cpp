#include "workerthreads.h"

#include <chrono>
#include <thread>

namespace Brindlecue {

namespace {
// How long going away waits for the jobs under way.
constexpr auto FinishLimit = std::chrono::milliseconds(1500);
} // namespace

class WorkerThreads::Ticket {
public:
    bool running = false;
    bool finished = false;
    bool abandoned = false;
    bool dropped = false;
};

struct WorkerThreads::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::pair<TicketPtr, Job>> urgent;
    std::deque<std::pair<TicketPtr, Job>> ahead;
    int threads = 0;
    // Threads whose job was abandoned and still runs: going away does not wait for them.
    int stuck = 0;
    bool closing = false;
};

WorkerThreads::WorkerThreads(int threads)
    : m_shared(std::make_shared<Shared>()) {
    for (int i = 0; i < threads; ++i) {
        addThread();
    }
}

WorkerThreads::~WorkerThreads() {
    std::unique_lock lock(m_shared->mutex);
    m_shared->closing = true;
    // Jobs not begun are dropped here (a decoder they hold comes down with them).
    auto urgent = std::move(m_shared->urgent);
    auto ahead = std::move(m_shared->ahead);
    m_shared->wake.notify_all();
    m_shared->idle.wait_for(lock, FinishLimit, [this] { return m_shared->threads == m_shared->stuck; });
    lock.unlock();
    // A thread still stuck in a job keeps what it shares with us; it ends when the job does.
}

void WorkerThreads::addThread() {
    {
        const std::lock_guard lock(m_shared->mutex);
        ++m_shared->threads;
    }
    std::thread([shared = m_shared] { work(shared); }).detach();
}

void WorkerThreads::work(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    while (true) {
        shared->wake.wait(
            lock, [&] { return shared->closing || !shared->urgent.empty() || !shared->ahead.empty(); });
        if (shared->closing) {
            break;
        }
        auto& queue = !shared->urgent.empty() ? shared->urgent : shared->ahead;
        auto [ticket, job] = std::move(queue.front());
        queue.pop_front();
        if (ticket->dropped) {
            lock.unlock();
            job = nullptr; // what it holds goes now, outside the lock
            lock.lock();
            continue;
        }
        ticket->running = true;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        ticket->finished = true;
        if (ticket->abandoned) {
            --shared->stuck;
            break; // its place was taken meanwhile
        }
    }
    --shared->threads;
    shared->idle.notify_all();
}

WorkerThreads::TicketPtr WorkerThreads::run(Priority priority, Job job) {
    auto ticket = std::make_shared<Ticket>();
    const std::lock_guard lock(m_shared->mutex);
    (priority == Priority::Urgent ? m_shared->urgent : m_shared->ahead).emplace_back(ticket, std::move(job));
    m_shared->wake.notify_one();
    return ticket;
}

void WorkerThreads::drop(const TicketPtr& ticket) {
    if (!ticket) {
        return;
    }
    {
        const std::lock_guard lock(m_shared->mutex);
        if (!ticket->running) {
            ticket->dropped = true;
            return;
        }
    }
    abandon(ticket);
}

void WorkerThreads::abandon(const TicketPtr& ticket) {
    if (!ticket) {
        return;
    }
    bool replace = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (ticket->running && !ticket->finished && !ticket->abandoned) {
            ticket->abandoned = true;
            ++m_shared->stuck;
            replace = true;
        }
    }
    if (replace) {
        addThread();
    }
}

} // namespace Brindlecue
