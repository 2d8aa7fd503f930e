/*
 * yield lets the pending events run. When a sink is set and the progress interval has passed, it
 * first reports the folder and file counts. yieldIfDue calls yield only once the yield interval
 * has passed.
 */
#include "workpacer.h"

#include <QCoreApplication>

namespace Brindlecue {

WorkPacer::WorkPacer(ProgressSink sink)
    : m_sink(std::move(sink)) {
    m_sinceYield.start();
    m_sinceProgress.start();
}

void WorkPacer::yield() {
    if (m_sink && m_sinceProgress.elapsed() >= ProgressIntervalMs) {
        m_sinceProgress.restart();
        m_sink(m_folders, m_files);
    }
    QCoreApplication::processEvents();
    m_sinceYield.restart();
}

void WorkPacer::yieldIfDue() {
    if (m_sinceYield.elapsed() >= YieldIntervalMs) {
        yield();
    }
}

} // namespace Brindlecue
