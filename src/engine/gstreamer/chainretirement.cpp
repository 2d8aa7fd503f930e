#include "chainretirement.h"

#include "playbinchain.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Brindlecue::Gst {

namespace {

struct Retirements {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

// Never destroyed: a thread still bringing a chain down at exit must find it intact.
Retirements& retirements() {
    static auto* instance = new Retirements;
    return *instance;
}

} // namespace

void RetireChain::operator()(PlaybinChain* chain) const {
    if (!chain) {
        return;
    }
    Retirements& all = retirements();
    {
        const std::lock_guard lock(all.mutex);
        ++all.running;
    }
    std::thread([chain, &all] {
        delete chain;
        const std::lock_guard lock(all.mutex);
        --all.running;
        all.done.notify_all();
    }).detach();
}

namespace ChainRetirement {

bool waitUntilIdle(int limitMs) {
    Retirements& all = retirements();
    std::unique_lock lock(all.mutex);
    return all.done.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return all.running == 0; });
}

int inProgress() {
    Retirements& all = retirements();
    const std::lock_guard lock(all.mutex);
    return all.running;
}

} // namespace ChainRetirement

} // namespace Brindlecue::Gst
