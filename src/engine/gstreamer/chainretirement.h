#pragma once
// Brings opened chains down off the caller's thread. Setting a pipeline to NULL can hang on
// a stalled source, so a chain that is let go of goes to a thread of its own, which brings it
// down and frees it; whoever dropped it goes on at once.

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Brindlecue::Gst {

class PlaybinChain;

class ChainRetirement : public std::enable_shared_from_this<ChainRetirement> {
public:
    // Brings `chain` down and frees it on a thread of its own.
    void retire(std::unique_ptr<PlaybinChain> chain);
    // Waits at most `limitMs` until every chain handed over so far is down; false when one
    // still hangs (it is left to its thread).
    bool waitUntilIdle(int limitMs);

private:
    void retired();

    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
};

// The deleter of an owned chain: the chain is retired, never brought down by the caller.
struct RetireChain {
    std::shared_ptr<ChainRetirement> retirement;
    void operator()(PlaybinChain* chain) const;
};
using ChainPtr = std::unique_ptr<PlaybinChain, RetireChain>;

} // namespace Brindlecue::Gst
