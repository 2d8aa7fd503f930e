#pragma once
// A mutex shared between the output's real-time feeding thread and ordinary threads (the
// window's, the decoders'): while the feeding thread waits for it, whoever holds it runs at
// the feeding thread's priority (priority inheritance), so a holder that a busy machine
// preempted cannot keep the output waiting. Lockable, for std::lock_guard, std::unique_lock
// and std::condition_variable_any.

#include <pthread.h>

namespace Brindlecue::Splice {

class InheritingMutex {
public:
    InheritingMutex();
    ~InheritingMutex();
    InheritingMutex(const InheritingMutex&) = delete;
    InheritingMutex& operator=(const InheritingMutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

private:
    pthread_mutex_t m_mutex;
};

} // namespace Brindlecue::Splice
