/*
 * Wraps a POSIX mutex created with the priority-inheritance protocol. The attribute object matters
 * only while the mutex is initialised, so it is destroyed right after. lock, try_lock and unlock
 * pass straight to the pthread calls.
 */
#include "inheritingmutex.h"

namespace Brindlecue::Splice {

InheritingMutex::InheritingMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Where the system cannot inherit priorities this stays an ordinary mutex.
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

InheritingMutex::~InheritingMutex() {
    pthread_mutex_destroy(&m_mutex);
}

void InheritingMutex::lock() {
    pthread_mutex_lock(&m_mutex);
}

bool InheritingMutex::try_lock() {
    return pthread_mutex_trylock(&m_mutex) == 0;
}

void InheritingMutex::unlock() {
    pthread_mutex_unlock(&m_mutex);
}

} // namespace Brindlecue::Splice
