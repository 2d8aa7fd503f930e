/*
 * Runs file moves on worker threads and runs each outcome once on the owner's thread. launch()
 * gives the work a shared Job that the worker fills under its mutex and signals. The worker then
 * posts through the Mailbox into CommandQueue::runInternal, which calls handOver(). At close,
 * finish() waits on the same Jobs and hands over the finished ones itself. Whether a Job is still
 * in m_jobs decides which of the two paths runs its outcome.
 */
#include "movejobs.h"

#include "core/mailbox.h"

#include <condition_variable>
#include <mutex>

namespace Brindlecue {

struct MoveJobs::Job {
    std::mutex mutex;
    std::condition_variable finished;
    // Set by the worker when the move is over: what the owner's thread then runs.
    std::function<void()> outcome;
    bool done = false;
    Control control;

    bool waitUntil(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex);
        // The predicate checks done, so a notify sent before the wait began is not lost.
        return finished.wait_until(lock, deadline, [this] { return done; });
    }
};

MoveJobs::MoveJobs(CommandQueue& commands, QObject* parent)
    : QObject(parent)
    , m_commands(commands)
    , m_mailbox(std::make_shared<Mailbox>(this)) {}

MoveJobs::~MoveJobs() {
    m_mailbox->close();
    // Whatever still runs stops as soon as it can; nothing waits for it.
    for (const auto& job : m_jobs) {
        // The destructor only raises the stop flag; it joins no thread.
        job->control.stop = true;
    }
}

void MoveJobs::launch(std::function<std::function<void()>(Control&)> work, CommandQueue::Origin origin) {
    auto job = std::make_shared<Job>();
    m_jobs.append(job);
    runInBackground([job, work = std::move(work), mailbox = m_mailbox, origin, this] {
        // The work runs outside the lock; only its result is stored under it.
        std::function<void()> outcome = work(job->control);
        {
            const std::lock_guard lock(job->mutex);
            job->outcome = std::move(outcome);
            job->done = true;
        }
        job->finished.notify_all();
        mailbox->post(
            [this, job, origin] { m_commands.runInternal([this, job] { handOver(job); }, origin); });
    });
}

void MoveJobs::handOver(const std::shared_ptr<Job>& job) {
    // Once only: at the close, or when the news arrives, whichever comes first.
    if (!m_jobs.removeOne(job)) {
        return;
    }
    std::function<void()> outcome;
    {
        const std::lock_guard lock(job->mutex);
        outcome = std::move(job->outcome);
    }
    if (outcome) {
        // The outcome runs after the lock is released.
        outcome();
    }
}

void MoveJobs::finish(std::chrono::milliseconds wait, std::chrono::milliseconds grace) {
    // The loop works on a copy, because handOver() removes jobs from m_jobs while it runs.
    const QList<std::shared_ptr<Job>> jobs = m_jobs;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool allDone = true;
    for (const auto& job : jobs) {
        // waitUntil is on the left of &&, so every job is waited for even after one times out. All
        // jobs share one deadline, so the first wait lasts at most `wait` in total.
        allDone = job->waitUntil(deadline) && allDone;
    }
    if (!allDone) {
        for (const auto& job : jobs) {
            job->control.stop = true;
        }
        const auto lastChance = std::chrono::steady_clock::now() + grace;
        for (const auto& job : jobs) {
            job->waitUntil(lastChance);
        }
    }
    // This is set before the handovers, so their outcomes see isFinishing() true.
    m_finishing = true; // for good: the program is closing
    for (const auto& job : jobs) {
        bool done = false;
        {
            const std::lock_guard lock(job->mutex);
            done = job->done;
        }
        // A job still not done stays in m_jobs, and its outcome is not run here.
        if (done) {
            handOver(job);
        }
    }
}

} // namespace Brindlecue
