#pragma once
// Works out the overviews of the files the engine is about to play (their loudness over time
// and their hook, from the whole decoded sound) on a thread of its own, one file at a time,
// so that the overview of a file is there when its intro begins; keeps the last few. Work for
// a file nobody is about to hear any more stops at once.

#include <deque>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/audition/songoverview.h"
#include "engine/analysis/songanalysis.h"
#include "engine/workerthreads.h"

namespace Brindlecue {
class Mailbox;
}

namespace Brindlecue::Splice {

class OverviewKeeper final : public QObject {
    Q_OBJECT
public:
    explicit OverviewKeeper(QObject* parent = nullptr);
    ~OverviewKeeper() override;

    // The file at `path` is about to be heard: its overview is worked out unless it is known or
    // under way. `analysis`: the file's analysis when the intro's preparation made one.
    void want(const QString& path, double hookSeconds,
              const std::shared_ptr<const Analysis::SongAnalysis>& analysis = {});
    // Only these files are still about to be heard: the work for any other stops.
    void keepOnly(const QStringList& paths);
    // The overview of `path`; null while it is not known.
    std::shared_ptr<const SongOverview> find(const QString& path) const;

    static std::shared_ptr<const SongOverview> overviewOf(const Analysis::SongAnalysis& analysis,
                                                          bool cutShort);

signals:
    void ready(const QString& path);

private:
    struct Job {
        QString path;
        std::stop_source stop;
        WorkerThreads::TicketPtr ticket;
    };
    void store(const QString& path, std::shared_ptr<const SongOverview> overview);
    void finished(const QString& path, std::shared_ptr<const SongOverview> overview);

    // How many overviews are kept (Previous, and the heard one with what comes next).
    static constexpr std::size_t Kept = 8;

    std::shared_ptr<Mailbox> m_mailbox;
    WorkerThreads m_thread;
    std::vector<Job> m_jobs;
    // Oldest first.
    std::deque<std::pair<QString, std::shared_ptr<const SongOverview>>> m_known;
};

} // namespace Brindlecue::Splice
