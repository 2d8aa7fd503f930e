#pragma once
// The tag reader over GStreamer's discoverer: each file is read on the engine's worker threads,
// bounded by the discoverer's own time limit and, should the file system itself stall, by a
// guard that gives the file up (its worker is left to finish alone). A picture the file carries
// goes to the picture cache.

#include <memory>
#include <unordered_map>

#include "core/audition/picturecache.h"
#include "core/audition/tagreader.h"
#include "engine/workerthreads.h"

namespace Brindlecue {
class Mailbox;
}

namespace Brindlecue::Gst {

class DiscovererTagReader : public TagReader {
    Q_OBJECT
public:
    explicit DiscovererTagReader(PictureCache pictures = PictureCache(), QObject* parent = nullptr);
    ~DiscovererTagReader() override;

    quint64 read(const QString& path) override;

private:
    PictureCache m_pictures;
    quint64 m_lastRequest = 0;
    std::shared_ptr<Mailbox> m_mailbox;
    // The reads under way, to give up one that the file system holds too long.
    std::unordered_map<quint64, WorkerThreads::TicketPtr> m_running;
    WorkerThreads m_workers;
};

} // namespace Brindlecue::Gst
