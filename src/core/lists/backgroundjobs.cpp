/*
 * Keeps one shared WorkProgress per running job: began() makes it and makes the object busy when
 * the first job starts, and ended() drops it and makes the object idle again when the last one
 * goes. A worker's progress counts and failures reach the GUI thread only through posts to the
 * shared mailbox. On destruction the mailbox is closed before the running jobs are asked to stop.
 */
#include "backgroundjobs.h"

namespace Brindlecue {

BackgroundJobs::BackgroundJobs(CommandQueue& commands, ErrorSink& report, QObject* parent)
    : QObject(parent)
    , m_commands(commands)
    , m_report(report)
    , m_mailbox(std::make_shared<Mailbox>(this)) {}

BackgroundJobs::~BackgroundJobs() {
    m_mailbox->close();
    stopAll();
}

void BackgroundJobs::stopAll() {
    for (const auto& progress : std::as_const(m_running)) {
        progress->requestStop();
    }
}

std::shared_ptr<WorkProgress> BackgroundJobs::began() {
    // The callback runs on the worker thread and emits nothing there: it posts the emission to the
    // mailbox, whose copy it holds itself.
    auto counts =
        std::make_shared<WorkProgress>([mailbox = m_mailbox, this](qsizetype folders, qsizetype files) {
            mailbox->post([this, folders, files] { emit progress(folders, files); });
        });
    m_running.append(counts);
    // Emitted only on the change from no jobs to one, not for every job that starts.
    if (m_running.size() == 1) {
        emit busyChanged(true);
    }
    return counts;
}

void BackgroundJobs::ended(const std::shared_ptr<WorkProgress>& progress) {
    // Matched by pointer identity, so only this job's own handle goes.
    m_running.removeOne(progress);
    if (m_running.isEmpty()) {
        emit busyChanged(false);
    }
}

void BackgroundJobs::PostedErrors::report(const QString& operationPath, int stepNumber,
                                          const QString& description) noexcept {
    try {
        // The strings are copied into the post, because the worker's values may be gone by the
        // time the GUI thread runs it.
        m_mailbox->post([target = &m_target, operationPath, stepNumber, description] {
            target->report(operationPath, stepNumber, description);
        });
    } catch (...) {
        // A failure that cannot be handed over is dropped; the report must not fail.
    }
}

} // namespace Brindlecue
