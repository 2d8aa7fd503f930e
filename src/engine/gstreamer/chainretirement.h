#pragma once
// Brings opened chains down off the caller's thread. Setting a pipeline to NULL can hang on
// a stalled source, so a chain that is let go of is handed to a thread of its own that
// brings it down and frees it; whoever dropped it goes on at once.

#include <memory>

namespace Brindlecue::Gst {

class PlaybinChain;

// The deleter of an owned chain: the chain is brought down and freed on another thread.
struct RetireChain {
    void operator()(PlaybinChain* chain) const;
};
using ChainPtr = std::unique_ptr<PlaybinChain, RetireChain>;

namespace ChainRetirement {
// Waits at most `limitMs` until every chain handed over so far is down; false when one is
// still going down (it is left to its thread).
bool waitUntilIdle(int limitMs);
// How many chains are still going down.
int inProgress();
} // namespace ChainRetirement

} // namespace Brindlecue::Gst
