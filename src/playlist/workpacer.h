#pragma once
// Paces long playlist work (scans, rebuilds) on the one user-interface thread: lets the
// pending window events run, so the window stays responsive, and keeps the counts that
// the status line shows (folders scanned, files found), passed on at most every 100 ms.

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

namespace Brindlecue {

class WorkPacer {
public:
    using ProgressSink = std::function<void(qsizetype foldersScanned, qsizetype filesFound)>;

    explicit WorkPacer(ProgressSink sink = {});

    // Lets the pending events run now (the yields the scan makes by rule).
    void yield();
    // Lets them run when some milliseconds have passed since they last ran; cheap to call often.
    void yieldIfDue();

    void folderScanned() { ++m_folders; }
    void filesFound(qsizetype count) { m_files += count; }
    qsizetype foldersScanned() const { return m_folders; }
    qsizetype filesFound() const { return m_files; }

private:
    static constexpr qint64 YieldIntervalMs = 10;
    static constexpr qint64 ProgressIntervalMs = 100;

    ProgressSink m_sink;
    QElapsedTimer m_sinceYield;
    QElapsedTimer m_sinceProgress;
    qsizetype m_folders = 0;
    qsizetype m_files = 0;
};

} // namespace Brindlecue
