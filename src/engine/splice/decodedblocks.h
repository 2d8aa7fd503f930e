#pragma once
// What a decoder hands its decoded sound to, on the decoder's own streaming thread: blocks
// of stereo float frames at OutputRate, in the file's order, with where each begins. The
// receiver may hold the decoder back (it waits in take() until it wants more).

#include <vector>

#include <QtGlobal>

namespace Brindlecue::Splice {

class DecodedBlocks {
public:
    virtual ~DecodedBlocks() = default;
    // A block that begins at `frame` of the file (-1: the decoder gave no time).
    virtual void take(qint64 frame, std::vector<float> samples) = 0;
    // The decoder reached the file's end, or failed on the way there.
    virtual void ended() = 0;
    // The decoder is about to move (a flushing seek whose events carry `seqnum`): what it
    // decoded before that is stale.
    virtual void moving(quint32 seqnum) = 0;
    // The flush of the move `seqnum` passed: what comes from now on is from where it went.
    virtual void flushed(quint32 seqnum) = 0;
    // Nothing more is wanted: take() returns at once from now on.
    virtual void close() = 0;
};

} // namespace Brindlecue::Splice
