#include "terminationwatcher.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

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
    if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_readFd = fds[0];
    signalWriteFd = fds[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::readSignal);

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
    const int writeFd = signalWriteFd;
    signalWriteFd = -1;
    ::close(writeFd);
    ::close(m_readFd);
}

void TerminationWatcher::readSignal() {
    unsigned char byte = 0;
    while (::read(m_readFd, &byte, 1) == 1) {
        emit terminationRequested(byte);
    }
}

} // namespace Brindlecue
