#pragma once
// Runs list work (folder scans, play-list rebuilds, reading the stored lists) on worker
// threads and hands each result back to the GUI thread as a command of the command queue.
// Counts the jobs that run: while any does, the program is busy (the busy pointer shows,
// and the commands that must not change a list under a scan wait or refuse).
//
// A job reports its failures through the ErrorSink it is given (they are shown on the GUI
// thread) and its progress through WorkProgress (the status line). Jobs are never waited
// for: one stuck in the file system keeps only its own thread; when the owner goes, the
// jobs are asked to stop and their results are dropped.

#include "core/commandqueue.h"
#include "core/errorsink.h"
#include "core/lists/workprogress.h"
#include "core/mailbox.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace Brindlecue {

class BackgroundJobs : public QObject {
    Q_OBJECT
public:
    BackgroundJobs(CommandQueue& commands, ErrorSink& report, QObject* parent = nullptr);
    ~BackgroundJobs() override;

    // Runs `work` on a worker thread; then `done` with its result, on the GUI thread, as a
    // command. Failures of `work` go to the error report.
    template <class Result>
    void start(std::function<Result(WorkProgress&, ErrorSink&)> work, std::function<void(Result)> done);

    bool isBusy() const { return !m_running.isEmpty(); }
    // Every running job is asked to stop at its next check (the program is closing).
    void stopAll();

signals:
    void busyChanged(bool busy);
    // Counts of the job that reported last, at most every 100 ms.
    void progress(qsizetype foldersScanned, qsizetype filesFound);

private:
    // Hands a worker's failures to the GUI thread's report.
    class PostedErrors : public ErrorSink {
    public:
        PostedErrors(std::shared_ptr<Mailbox> mailbox, ErrorSink& target)
            : m_mailbox(std::move(mailbox))
            , m_target(target) {}
        void report(const QString& operationPath, int stepNumber,
                    const QString& description) noexcept override;

    private:
        std::shared_ptr<Mailbox> m_mailbox;
        ErrorSink& m_target;
    };

    std::shared_ptr<WorkProgress> began();
    void ended(const std::shared_ptr<WorkProgress>& progress);

    CommandQueue& m_commands;
    ErrorSink& m_report;
    std::shared_ptr<Mailbox> m_mailbox;
    QList<std::shared_ptr<WorkProgress>> m_running;
};

template <class Result>
void BackgroundJobs::start(std::function<Result(WorkProgress&, ErrorSink&)> work,
                           std::function<void(Result)> done) {
    std::shared_ptr<WorkProgress> progress = began();
    runInBackground([mailbox = m_mailbox, errors = std::make_shared<PostedErrors>(m_mailbox, m_report),
                     progress, work = std::move(work), done = std::move(done), this]() mutable {
        Result result = work(*progress, *errors);
        mailbox->post([this, progress, done = std::move(done), result = std::move(result)]() mutable {
            m_commands.runInternal(
                [this, progress, done = std::move(done), result = std::move(result)]() mutable {
                    done(std::move(result));
                    ended(progress);
                });
        });
    });
}

} // namespace Brindlecue
