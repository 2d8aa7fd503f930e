#include "engineworkers.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>

namespace Brindlecue::Gst {

namespace {
Q_LOGGING_CATEGORY(lcWorkers, "brindlecue.engine.workers", QtWarningMsg)

constexpr int Threads = 3;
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

class EngineWorkers::Job {
public:
    explicit Job(QThreadPool* pool)
        : m_pool(pool) {}
    void abandon() {
        const QMutexLocker lock(&m_mutex);
        if (m_finished || m_abandoned) {
            return;
        }
        m_abandoned = true;
        // The stuck thread no longer counts: the others keep their number.
        m_pool->setMaxThreadCount(m_pool->maxThreadCount() + 1);
    }
    void finish() {
        const QMutexLocker lock(&m_mutex);
        m_finished = true;
        if (m_abandoned) {
            m_pool->setMaxThreadCount(std::max(Threads, m_pool->maxThreadCount() - 1));
        }
    }

private:
    // One lock for every job: the pool's size is changed under it.
    static inline QMutex m_mutex;
    QThreadPool* m_pool;
    bool m_finished = false;
    bool m_abandoned = false;
};

EngineWorkers::EngineWorkers(QObject* home)
    : m_mailbox(std::make_shared<Mailbox>(home))
    , m_pool(new QThreadPool) {
    m_pool->setMaxThreadCount(Threads);
    m_pool->setObjectName(QStringLiteral("brindlecue engine"));
}

EngineWorkers::~EngineWorkers() {
    m_mailbox->close();
    m_pool->clear();
    if (m_pool->waitForDone(FinishLimitMs)) {
        delete m_pool;
    } else {
        // A job still hangs (a stalled source): its pool is left to it.
        qCWarning(lcWorkers) << "a media worker still hangs; it is left behind";
    }
}

EngineWorkers::JobHandle EngineWorkers::run(std::function<Delivery()> work) {
    auto job = std::make_shared<Job>(m_pool);
    m_pool->start([job, mailbox = m_mailbox, work = std::move(work)] {
        Delivery delivery = work();
        mailbox->post(std::move(delivery));
        job->finish();
    });
    return job;
}

void EngineWorkers::abandon(const JobHandle& job) {
    if (job) {
        job->abandon();
    }
}

} // namespace Brindlecue::Gst
