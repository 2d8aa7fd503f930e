#pragma once
// The media engine over GStreamer: one playbin per opened file, with its own audio
// output and a balance filter. See platform/mediaengine.h for the contract.

#include "platform/mediaengine.h"

#include "gstpointers.h"

#include <QElapsedTimer>

namespace Brindlecue::Gst {

class GStreamerEngine : public MediaEngine {
public:
    GStreamerEngine();
    ~GStreamerEngine() override;

    bool open(const QString& path) override;
    void close() override;
    bool isOpen() const override { return m_playbin != nullptr; }

    bool play() override;
    bool pause() override;
    bool stop() override;
    State state() const override;
    bool atEnd() override;

    std::optional<double> duration() const override { return m_duration; }
    std::optional<double> position() override;
    bool seek(double seconds) override;
    std::optional<double> rate() const override;
    bool setRate(double rate) override;

    std::optional<double> volume() const override;
    bool setVolume(double linear) override;
    std::optional<double> balance() const override;
    bool setBalance(double balance) override;

    bool hasAudio() const override { return m_hasAudio; }
    bool hasVideo() const override { return m_hasVideo; }
    int videoWidth() const override { return videoSize().first; }
    int videoHeight() const override { return videoSize().second; }

    bool silentOutput() const override { return m_silentOutput; }

private:
    bool build(const QByteArray& localFileName);
    bool waitForState();
    bool seekTo(double rate, gint64 nanoseconds);
    // After a long wait in preroll, a sound server starts the first run late: preroll again.
    void prerollAgainIfStale();
    void drainBus();
    std::pair<int, int> videoSize() const;

    PipelinePtr m_playbin;
    BusPtr m_bus;
    ElementPtr m_panorama;
    ElementPtr m_sink;
    std::optional<double> m_duration;
    double m_rate = 1.0;
    bool m_stopped = false;
    bool m_atEnd = false;
    bool m_hasRun = false;
    bool m_hasAudio = false;
    bool m_hasVideo = false;
    bool m_silentOutput = false;
    QElapsedTimer m_sinceReady;
};

} // namespace Brindlecue::Gst
