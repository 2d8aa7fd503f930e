#pragma once
// How work on a worker thread hands its results back: posts to the owner's thread, and
// drops them once the owner has gone. Shared (std::shared_ptr) by the owner and its jobs,
// so a job that outlives its owner (stuck on a stalled mount, say) never touches it.

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Brindlecue {

class Mailbox {
public:
    explicit Mailbox(QObject* owner)
        : m_owner(owner) {}

    // Runs `deliver` on the owner's thread, unless the owner has gone (then never). Any thread.
    void post(std::function<void()> deliver) {
        const std::lock_guard lock(m_mutex);
        if (m_owner != nullptr) {
            QMetaObject::invokeMethod(m_owner, std::move(deliver), Qt::QueuedConnection);
        }
    }
    // The owner is going: nothing more is delivered. The owner calls this in its destructor,
    // on its own thread.
    void close() {
        const std::lock_guard lock(m_mutex);
        m_owner = nullptr;
    }

private:
    std::mutex m_mutex;
    QObject* m_owner;
};

// Runs `job` on a thread of its own, not waited for: a job that hangs in the file system
// keeps only its own thread, and the program can still end.
inline void runInBackground(std::function<void()> job) {
    std::thread(std::move(job)).detach();
}

} // namespace Brindlecue
