#pragma once
// The media engine over GStreamer: one playbin per opened file, with its own audio
// output and a balance filter. See platform/mediaengine.h for the contract.

#include "core/audition/mediaengine.h"

#include "playbinchain.h"

namespace Brindlecue::Gst {

class GStreamerEngine : public MediaEngine {
public:
    GStreamerEngine();
    ~GStreamerEngine() override;

    bool open(const QString& path) override;
    void close() override;
    bool isOpen() const override { return m_chain != nullptr; }
    void prepare(const QString& path) override;
    double switchLead(const QString& path) const override;

    bool play() override;
    bool pause() override;
    bool stop() override;
    State state() const override;
    bool atEnd() override;

    std::optional<double> duration() const override;
    std::optional<double> position() override;
    bool seek(double seconds) override;
    std::optional<double> rate() const override;
    bool setRate(double rate) override;

    std::optional<double> volume() const override;
    bool setVolume(double linear) override;
    std::optional<double> balance() const override;
    bool setBalance(double balance) override;

    bool hasAudio() const override { return m_chain && m_chain->hasAudio(); }
    bool hasVideo() const override { return m_chain && m_chain->hasVideo(); }
    int videoWidth() const override { return videoSize().first; }
    int videoHeight() const override { return videoSize().second; }

    bool silentOutput() const override { return m_chain && m_chain->silentOutput(); }

private:
    GstElement* playbin() const { return m_chain ? m_chain->playbin() : nullptr; }
    bool seekTo(double rate, gint64 nanoseconds);
    // After a long wait in preroll, a sound server starts the first run late: preroll again.
    void prerollAgainIfStale();
    void drainBus();
    std::pair<int, int> videoSize() const;

    // The open file; the one opened ahead for what is likely to come next; the one
    // opened before, silent, brought down once the new one sounds (so the switch is short).
    std::unique_ptr<PlaybinChain> m_chain;
    std::unique_ptr<PlaybinChain> m_prepared;
    std::unique_ptr<PlaybinChain> m_retired;
    // How long making a prepared chain ready again takes (a running average, seconds).
    double m_switchLead = 0.010;
    double m_rate = 1.0;
    bool m_stopped = false;
    bool m_atEnd = false;
    bool m_hasRun = false;
};

} // namespace Brindlecue::Gst
