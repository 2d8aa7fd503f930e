#pragma once
// Keeps the player's sound output while something is to be heard, and only then: it opens the
// output when the audition plays (on a worker: reaching a sound server may take its time) and
// closes it once the splicer's last sound has been heard after a pause or a stop, so an idle
// player holds no stream on the sound server. Without a sound output (no sound server, one
// that went away, a device that disappeared) a silent clock drives the splicer in real time,
// so the audition goes on (intros end, the next begins); opening is tried again every
// RetryMs, and the output that comes back plays on from where the audition is. Lives on the
// engine's thread; nothing here waits for a sound server.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "engine/workerthreads.h"

namespace Brindlecue {
class Mailbox;
}

namespace Brindlecue::Splice {

class Output;
class Splicer;

class OutputKeeper : public QObject {
    Q_OBJECT
public:
    // How often opening a sound output is tried again while there is none.
    static constexpr int RetryMs = 1000;

    OutputKeeper(std::shared_ptr<Splicer> splicer, QByteArray sinkDescription, QObject* parent = nullptr);
    ~OutputKeeper() override;

    // Whether something is to be heard now.
    void setWanted(bool wanted);
    // The splicer's output frame heard now; nullopt while an output is about to play. With no
    // output open, all the splicer made counts as heard (or lost with an output that went).
    std::optional<qint64> heardFrame() const;
    // There is no sound output (said with lost(), not yet back()).
    bool missing() const { return m_missing; }
    // What the output holds but has not played yet can be made again (Output::rewindable).
    bool rewindable() const;
    void setVolume(double linear);
    void setBalance(double balance);

signals:
    // The sound output went, or none could be opened; said once until it is back.
    void lost(const QString& why);
    void back();

private:
    void openOutput();
    void opened(quint64 ticket, std::unique_ptr<Output> output, const QString& why);
    void failed(const Output* output, const QString& why);
    void install(std::unique_ptr<Output> output);
    void closeOutput();
    void withoutOutput(const QString& why);
    void check();

    std::shared_ptr<Mailbox> m_mailbox;
    std::shared_ptr<Splicer> m_splicer;
    QByteArray m_sinkDescription;
    // Opens outputs one after another; one stuck on a sound server that does not answer is
    // left to its thread.
    WorkerThreads m_opener;
    WorkerThreads::TicketPtr m_openJob;
    std::unique_ptr<Output> m_output;
    bool m_wanted = false;
    quint64 m_openTicket = 0;
    bool m_opening = false;
    // Told lost and not back yet.
    bool m_missing = false;
    double m_volume = 1.0;
    double m_balance = 0.0;
    QTimer m_retry;
    QTimer m_openLimit;
    QTimer m_checks;
    // The watchdog of a playing output: the last frame heard, and since when.
    std::optional<qint64> m_lastHeard;
    QElapsedTimer m_sinceProgress;
};

} // namespace Brindlecue::Splice
