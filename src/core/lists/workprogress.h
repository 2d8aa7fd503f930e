#pragma once
// What a long list job (a folder scan, a rebuild) has done so far, and its owner's wish
// that it stop. The job runs on a worker thread and counts here; every 100 ms at most it
// hands the counts to a sink (which posts them to the GUI thread for the status line).

#include <QElapsedTimer>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace Brindlecue {

class WorkProgress {
public:
    using Sink = std::function<void(qsizetype foldersScanned, qsizetype filesFound)>;

    // The sink gets the counts at most every `intervalMs`.
    explicit WorkProgress(Sink sink = {}, qint64 intervalMs = 100);

    void folderScanned() { ++m_folders; }
    void filesFound(qsizetype count) { m_files += count; }
    qsizetype foldersScanned() const { return m_folders; }
    qsizetype filesFound() const { return m_files; }

    // Passes the counts on when 100 ms have passed since they last were; cheap to call often.
    void tick();

    // Asked from any thread; the job ends early at its next check, with what it has.
    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }

private:
    Sink m_sink;
    qint64 m_intervalMs;
    QElapsedTimer m_sinceProgress;
    qsizetype m_folders = 0;
    qsizetype m_files = 0;
    std::atomic<bool> m_stop{false};
};

} // namespace Brindlecue
