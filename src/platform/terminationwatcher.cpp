#include "terminationwatcher.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace Brindlecue {

namespace {

// The write end of the self-pipe; a signal handler can only reach plain global state.
volatile sig_atomic_t signalWriteFd = -1;

void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalWriteFd, &byte, 1);
    errno = savedErrno;
}

constexpr std::array<int, 3> WatchedSignals{SIGTERM, SIGINT, SIGHUP};

} // namespace

TerminationWatcher::TerminationWatcher(QObject* parent)
    : QObject(parent) {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    // A handler never blocks: with the pipe full, a signal more is dropped (one is enough).
    ::fcntl(m_writeFd, F_SETFL, O_NONBLOCK);
    signalWriteFd = m_writeFd;
    m_thread = std::thread([this] { watch(); });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : WatchedSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

TerminationWatcher::~TerminationWatcher() {
    if (m_readFd < 0) {
        return;
    }
    for (const int signalNumber : WatchedSignals) {
        ::signal(signalNumber, SIG_DFL);
    }
    signalWriteFd = -1;
    ::close(m_writeFd); // the watching thread reads the end of the pipe and stops
    m_thread.join();
    ::close(m_readFd);
}

void TerminationWatcher::setLastSave(std::function<void()> save) {
    const std::lock_guard lock(m_mutex);
    m_lastSave = std::move(save);
}

void TerminationWatcher::watch() {
    int received = 0;
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = ::read(m_readFd, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        const int signalNumber = byte;
        if (++received == 1) {
            QMetaObject::invokeMethod(
                this, [this, signalNumber] { emit terminationRequested(signalNumber); },
                Qt::QueuedConnection);
        } else {
            endNow(signalNumber);
        }
    }
}

void TerminationWatcher::endNow(int signalNumber) {
    std::fprintf(stderr,
                 "brindlecue: a second termination signal: ending now, after saving what can be saved.\n");
    std::function<void()> save;
    {
        const std::lock_guard lock(m_mutex);
        save = m_lastSave;
    }
    if (save) {
        save();
    }
    // Ended by the signal, as if it had not been caught.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    ::_exit(128 + signalNumber);
}

} // namespace Brindlecue
