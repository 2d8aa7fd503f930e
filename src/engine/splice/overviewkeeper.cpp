/*
 * Works out each file's overview (loudness envelope, length, hook) and keeps the newest ones by
 * path. want turns a ready analysis into an overview at once; otherwise it queues one job per path
 * on a single worker thread. Each job posts its result through the mailbox back to the keeper's
 * own thread, where finished drops the job and store keeps the overview. keepOnly and the
 * destructor request stop on jobs and drop their tickets.
 */
#include "overviewkeeper.h"

#include <algorithm>

#include <QDeadlineTimer>

#include "core/mailbox.h"
#include "wholefileanalysis.h"

namespace Brindlecue::Splice {

namespace {

// A whole file decodes in well under a second on one core; a file on a slow mount may take
// longer, but not this long.
constexpr int AnalysisLimitMs = 30000;

} // namespace

OverviewKeeper::OverviewKeeper(QObject* parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox>(this))
    , m_thread(1) {}

OverviewKeeper::~OverviewKeeper() {
    m_mailbox->close();
    for (Job& job : m_jobs) {
        job.stop.request_stop();
        m_thread.drop(job.ticket);
    }
}

std::shared_ptr<const SongOverview> OverviewKeeper::overviewOf(const Analysis::SongAnalysis& analysis,
                                                               bool cutShort) {
    auto overview = std::make_shared<SongOverview>();
    overview->levelRate = Analysis::LoudnessEnvelope::Rate;
    overview->rms = analysis.envelope.rms;
    overview->peak = analysis.envelope.peak;
    overview->seconds = analysis.seconds;
    overview->cutShort = cutShort;
    overview->hookStart = analysis.hook.start;
    // With no hook start, the hook length is 0 whatever the analysis holds.
    overview->hookLength = analysis.hook.start ? analysis.hook.length : 0.0;
    return overview;
}

void OverviewKeeper::want(const QString& path, double hookSeconds,
                          const std::shared_ptr<const Analysis::SongAnalysis>& analysis) {
    // A path whose overview is already kept is not worked out again, and no ready is emitted for
    // it.
    if (path.isEmpty() || find(path)) {
        return;
    }
    if (analysis) {
        // The overview counts as cut short when the analysis reaches LongestAnalysed seconds or
        // more.
        finished(path, overviewOf(*analysis, analysis->seconds >= LongestAnalysed));
        return;
    }
    // A path already under way gets no second job.
    if (std::any_of(m_jobs.begin(), m_jobs.end(), [&](const Job& job) { return job.path == path; })) {
        return;
    }
    Job job{path, {}, nullptr};
    job.ticket = m_thread.run(WorkerThreads::Priority::Ahead, [mailbox = m_mailbox, path, hookSeconds,
                                                               cancel = job.stop.get_token(), this] {
        // Checked before decoding, so a job dropped while still queued does no work.
        if (cancel.stop_requested()) {
            return;
        }
        const std::optional<WholeFileAnalysis> whole =
            analyseWholeFile(path, hookSeconds, QDeadlineTimer(AnalysisLimitMs), cancel, true);
        // A file that cannot be analysed has an empty overview: it is not tried again.
        auto overview =
            whole ? overviewOf(*whole->analysis, whole->cutShort) : std::make_shared<const SongOverview>();
        // A job stopped during its decode posts nothing; keepOnly or the destructor has already
        // let go of its entry.
        if (!cancel.stop_requested()) {
            mailbox->post([this, path, overview] { finished(path, overview); });
        }
    });
    m_jobs.push_back(std::move(job));
}

void OverviewKeeper::keepOnly(const QStringList& paths) {
    std::erase_if(m_jobs, [&](Job& job) {
        if (paths.contains(job.path)) {
            return false;
        }
        job.stop.request_stop();
        m_thread.drop(job.ticket);
        return true;
    });
}

std::shared_ptr<const SongOverview> OverviewKeeper::find(const QString& path) const {
    const auto known =
        std::find_if(m_known.begin(), m_known.end(), [&](const auto& entry) { return entry.first == path; });
    return known != m_known.end() ? known->second : nullptr;
}

void OverviewKeeper::finished(const QString& path, std::shared_ptr<const SongOverview> overview) {
    // The job is erased by path, so a later want for this path is answered by find instead.
    std::erase_if(m_jobs, [&](const Job& job) { return job.path == path; });
    store(path, std::move(overview));
    emit ready(path);
}

void OverviewKeeper::store(const QString& path, std::shared_ptr<const SongOverview> overview) {
    // Storing a path again moves it to the back, the newest place; past Kept (8) entries the
    // oldest leave from the front, so a ninth distinct path drops the first.
    std::erase_if(m_known, [&](const auto& entry) { return entry.first == path; });
    m_known.emplace_back(path, std::move(overview));
    while (m_known.size() > Kept) {
        m_known.pop_front();
    }
}

} // namespace Brindlecue::Splice
