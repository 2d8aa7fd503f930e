#include "chainretirement.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "playbinchain.h"

namespace Brindlecue::Gst {

void ChainRetirement::retire(std::unique_ptr<PlaybinChain> chain) {
    if (!chain) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        ++m_running;
    }
    try {
        // The thread keeps this object alive as long as it needs it.
        std::thread([self = shared_from_this(), chain = std::move(chain)]() mutable {
            chain.reset();
            self->retired();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the chain was destroyed with the failed thread's closure.
        retired();
    }
}

void ChainRetirement::retired() {
    const std::lock_guard lock(m_mutex);
    --m_running;
    m_idle.notify_all();
}

bool ChainRetirement::waitUntilIdle(int limitMs) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_running == 0; });
}

void RetireChain::operator()(PlaybinChain* chain) const {
    std::unique_ptr<PlaybinChain> owned(chain);
    if (retirement) {
        retirement->retire(std::move(owned));
    }
}

} // namespace Brindlecue::Gst
