#include "engineworkers.h"

#include <algorithm>
#include <atomic>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

namespace Brindlecue::Gst {

namespace {
Q_LOGGING_CATEGORY(lcWorkers, "brindlecue.engine.workers", QtWarningMsg)

constexpr int UsualThreads = 3;
// How long going away waits for running jobs.
constexpr int FinishLimitMs = 1500;
} // namespace

// Where outcomes are posted; closed when the engine goes, so a late job posts nothing.
class EngineWorkers::Mailbox {
public:
    explicit Mailbox(QObject* home)
        : m_home(home) {}
    void post(Delivery delivery) {
        const QMutexLocker lock(&m_mutex);
        if (m_home && delivery) {
            QMetaObject::invokeMethod(m_home, std::move(delivery), Qt::QueuedConnection);
        }
    }
    void close() {
        const QMutexLocker lock(&m_mutex);
        m_home = nullptr;
    }

private:
    QMutex m_mutex;
    QObject* m_home;
};

// The number of threads the pool may run: one more for each abandoned job still running.
class EngineWorkers::Threads {
public:
    explicit Threads(QThreadPool& pool)
        : m_pool(pool) {
        m_pool.setMaxThreadCount(UsualThreads);
    }
    void grow() {
        const QMutexLocker lock(&m_mutex);
        m_pool.setMaxThreadCount(m_pool.maxThreadCount() + 1);
    }
    void shrink() {
        const QMutexLocker lock(&m_mutex);
        m_pool.setMaxThreadCount(std::max(UsualThreads, m_pool.maxThreadCount() - 1));
    }

private:
    QMutex m_mutex;
    QThreadPool& m_pool;
};

class EngineWorkers::Job {
public:
    explicit Job(std::shared_ptr<Threads> threads)
        : m_threads(std::move(threads)) {}
    bool wanted() const { return !m_dropped; }
    void drop() { m_dropped = true; }
    void abandon() {
        const QMutexLocker lock(&m_mutex);
        if (m_finished || m_abandoned) {
            return;
        }
        m_abandoned = true;
        m_threads->grow();
    }
    void finish() {
        const QMutexLocker lock(&m_mutex);
        m_finished = true;
        if (m_abandoned) {
            m_threads->shrink();
        }
    }

private:
    std::shared_ptr<Threads> m_threads;
    std::atomic<bool> m_dropped = false;
    QMutex m_mutex;
    bool m_finished = false;
    bool m_abandoned = false;
};

EngineWorkers::EngineWorkers(QObject* home)
    : m_mailbox(std::make_shared<Mailbox>(home))
    , m_pool(std::make_unique<QThreadPool>()) {
    m_threads = std::make_shared<Threads>(*m_pool);
    m_pool->setObjectName(QStringLiteral("brindlecue engine"));
}

EngineWorkers::~EngineWorkers() {
    m_mailbox->close();
    m_pool->clear();
    if (!m_pool->waitForDone(FinishLimitMs)) {
        // A job still hangs (a stalled source). Destroying the pool would wait for it without
        // end, so the pool is left to it, on purpose: the thread ends when its call returns.
        qCWarning(lcWorkers) << "a media worker still hangs; it is left behind";
        static_cast<void>(m_pool.release());
    }
}

EngineWorkers::JobHandle EngineWorkers::run(std::function<Delivery()> work) {
    auto job = std::make_shared<Job>(m_threads);
    m_pool->start([job, mailbox = m_mailbox, work = std::move(work)] {
        if (job->wanted()) {
            mailbox->post(work());
        }
        job->finish();
    });
    return job;
}

void EngineWorkers::drop(const JobHandle& job) {
    if (job) {
        job->drop();
    }
}

void EngineWorkers::abandon(const JobHandle& job) {
    if (job) {
        job->abandon();
    }
}

} // namespace Brindlecue::Gst
