#include "outputkeeper.h"

#include "core/mailbox.h"
#include "output.h"
#include "splicer.h"

#include <chrono>
#include <future>

namespace Brindlecue::Splice {

namespace {

// How long opening an output may take before the sound server counts as not answering.
constexpr int OpenLimitMs = 3000;
// How often an open output is looked at: closed once quiet, failed once it stalls.
constexpr int CheckMs = 200;
// A playing output whose position has not moved for this long has stopped.
constexpr qint64 StallMs = 2000;

// How long the keeper's end waits for its output to come down.
constexpr auto LastCloseWait = std::chrono::seconds(1);

// Brings an output down on a thread of its own: a sound server may keep it waiting. Waits up to
// `wait` for it, so that what the output was given has reached its sink (a file sink writes its
// last part when it closes) when the keeper goes, without ever hanging on a sound server that
// does not answer.
void retire(std::unique_ptr<Output> output, std::chrono::milliseconds wait = {}) {
    if (!output) {
        return;
    }
    output->stopFeeding();
    auto held = std::make_shared<std::unique_ptr<Output>>(std::move(output));
    auto closed = std::make_shared<std::promise<void>>();
    std::future<void> done = closed->get_future();
    runInBackground([held, closed] {
        held->reset();
        closed->set_value();
    });
    if (wait.count() > 0) {
        done.wait_for(wait);
    }
}

} // namespace

OutputKeeper::OutputKeeper(std::shared_ptr<Splicer> splicer, QByteArray sinkDescription, QObject* parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox>(this))
    , m_splicer(std::move(splicer))
    , m_sinkDescription(std::move(sinkDescription))
    , m_opener(1) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_wanted && !m_opening && (!m_output || m_output->silent())) {
            openOutput();
        }
    });
    m_openLimit.setSingleShot(true);
    m_openLimit.setInterval(OpenLimitMs);
    connect(&m_openLimit, &QTimer::timeout, this, [this] {
        if (!m_opening) {
            return;
        }
        // Whatever still waits for the sound server is left to its thread.
        m_opener.abandon(m_openJob);
        ++m_openTicket;
        m_opening = false;
        if (m_wanted) {
            withoutOutput(QStringLiteral("the sound server does not answer"));
        }
    });
    m_checks.setInterval(CheckMs);
    connect(&m_checks, &QTimer::timeout, this, &OutputKeeper::check);
}

OutputKeeper::~OutputKeeper() {
    m_mailbox->close();
    retire(std::move(m_output), LastCloseWait);
}

void OutputKeeper::setWanted(bool wanted) {
    m_wanted = wanted;
    if (!wanted) {
        m_retry.stop(); // closed once its last sound is heard (check)
        return;
    }
    if (!m_output && !m_opening) {
        openOutput();
    } else if (m_output && m_output->silent() && !m_opening && !m_retry.isActive()) {
        m_retry.start();
    }
}

bool OutputKeeper::rewindable() const {
    return m_output && !m_output->silent() && m_output->rewindable();
}

std::optional<qint64> OutputKeeper::heardFrame() const {
    return m_output ? m_output->heardFrame() : std::optional(m_splicer->producedFrames());
}

void OutputKeeper::setVolume(double linear) {
    m_volume = linear;
    if (m_output) {
        m_output->setVolume(linear);
    }
}

void OutputKeeper::setBalance(double balance) {
    m_balance = balance;
    if (m_output) {
        m_output->setBalance(balance);
    }
}

void OutputKeeper::openOutput() {
    m_opening = true;
    const quint64 ticket = ++m_openTicket;
    m_openJob = m_opener.run(WorkerThreads::Priority::Urgent, [mailbox = m_mailbox, splicer = m_splicer,
                                                               sink = m_sinkDescription, ticket, this] {
        // The output's own callbacks reach the keeper through the mailbox, so an output that
        // fails after the keeper went tells nobody.
        auto self = std::make_shared<const Output*>(nullptr);
        Output::Opened opened = Output::open(
            sink, splicer,
            [mailbox, self, this](const QString& why) {
                mailbox->post([this, self, why] { failed(*self, why); });
            },
            OpenLimitMs);
        *self = opened.output.get();
        auto output = std::make_shared<std::unique_ptr<Output>>(std::move(opened.output));
        mailbox->post(
            [this, ticket, output, why = opened.why] { this->opened(ticket, std::move(*output), why); });
    });
    m_openLimit.start();
}

void OutputKeeper::opened(quint64 ticket, std::unique_ptr<Output> output, const QString& why) {
    if (ticket != m_openTicket) {
        retire(std::move(output));
        return;
    }
    m_opening = false;
    m_openLimit.stop();
    if (!m_wanted) {
        retire(std::move(output));
        return;
    }
    if (!output) {
        withoutOutput(why);
        return;
    }
    install(std::move(output));
    if (std::exchange(m_missing, false)) {
        emit back();
    }
}

void OutputKeeper::install(std::unique_ptr<Output> output) {
    retire(std::move(m_output));
    m_output = std::move(output);
    if (!m_output) {
        return;
    }
    m_output->setVolume(m_volume);
    m_output->setBalance(m_balance);
    m_output->start();
    m_lastHeard.reset();
    m_sinceProgress.start();
    m_checks.start();
}

void OutputKeeper::withoutOutput(const QString& why) {
    if (!m_output || !m_output->silent()) {
        install(Output::silentClock(m_splicer));
    }
    if (!std::exchange(m_missing, true)) {
        emit lost(why);
    }
    if (m_wanted && !m_opening) {
        m_retry.start();
    }
}

void OutputKeeper::failed(const Output* output, const QString& why) {
    if (output == nullptr || output != m_output.get()) {
        return; // one retired already
    }
    if (m_wanted) {
        withoutOutput(why);
    } else {
        closeOutput();
    }
}

void OutputKeeper::closeOutput() {
    retire(std::move(m_output));
    // Its frames are all heard or gone: nothing is made again, so the files heard are let go of.
    m_splicer->forgetHistory();
    m_checks.stop();
    m_retry.stop();
}

void OutputKeeper::check() {
    if (!m_output) {
        m_checks.stop();
        return;
    }
    const std::optional<qint64> heard = m_output->heardFrame();
    if (!m_wanted) {
        const std::optional<qint64> quiet = m_splicer->quietFrom();
        if (quiet && (!heard || *heard >= *quiet)) {
            closeOutput(); // all that was to be heard has been
        }
        return;
    }
    if (m_output->silent()) {
        return;
    }
    if (heard != m_lastHeard) {
        m_lastHeard = heard;
        m_sinceProgress.restart();
    } else if (m_sinceProgress.elapsed() > StallMs) {
        failed(m_output.get(), QStringLiteral("the sound output stopped playing"));
    }
}

} // namespace Brindlecue::Splice
