#include "workprogress.h"

namespace Brindlecue {

WorkProgress::WorkProgress(Sink sink)
    : m_sink(std::move(sink)) {
    m_sinceProgress.start();
}

void WorkProgress::tick() {
    if (m_sink && m_sinceProgress.elapsed() >= ProgressIntervalMs) {
        m_sinceProgress.restart();
        m_sink(m_folders, m_files);
    }
}

} // namespace Brindlecue
