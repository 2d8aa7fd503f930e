#pragma once
// One opened file: a playbin with its own audio output and balance filter, prerolled
// (ready to play at once), and what was learnt while opening it. Going away brings the
// pipeline down and lets go of the file.

#include "gstpointers.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

namespace Brindlecue::Gst {

class PlaybinChain {
public:
    // Builds and prerolls the chain; null when the file cannot be played.
    static std::unique_ptr<PlaybinChain> open(const QString& path);

    GstElement* playbin() const { return m_playbin.get(); }
    GstElement* panorama() const { return m_panorama.get(); }
    GstBus* bus() const { return m_bus.get(); }
    const QString& path() const { return m_path; }

    std::optional<double> duration() const { return m_duration; }
    bool hasAudio() const { return m_hasAudio; }
    bool hasVideo() const { return m_hasVideo; }
    bool silentOutput() const { return m_silentOutput; }
    // Time since the chain was last made ready to play (preroll or flushing seek).
    QElapsedTimer& sinceReady() { return m_sinceReady; }

    // Prerolls again from the start: a sound server starts a chain that waited in
    // preroll as late as it waited.
    // False when the file can no longer be played.
    bool prerollAgain();
    // Waits (bounded) for a state change in progress; false when it failed.
    bool waitForState() const;

private:
    bool build(const QByteArray& localFileName);
    bool preroll(const QByteArray& localFileName);

    QString m_path;
    PipelinePtr m_playbin;
    BusPtr m_bus;
    ElementPtr m_panorama;
    ElementPtr m_sink;
    std::optional<double> m_duration;
    bool m_hasAudio = false;
    bool m_hasVideo = false;
    bool m_silentOutput = false;
    QElapsedTimer m_sinceReady;
};

} // namespace Brindlecue::Gst
