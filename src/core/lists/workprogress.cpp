/*
 * Keeps the counts and the stop flag; tick passes the counts to the sink at most once per
 * interval, and never when there is no sink.
 */
#include "workprogress.h"

namespace Brindlecue {

WorkProgress::WorkProgress(Sink sink, qint64 intervalMs)
    : m_sink(std::move(sink))
    , m_intervalMs(intervalMs) {
    m_sinceProgress.start();
}

void WorkProgress::tick() {
    if (m_sink && m_sinceProgress.elapsed() >= m_intervalMs) {
        m_sinceProgress.restart();
        m_sink(m_folders, m_files);
    }
}

} // namespace Brindlecue
