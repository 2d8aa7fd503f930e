#pragma once
// The decoded frames of one file that the splicer reads from: a window of stereo float frames
// at OutputRate, kept as the decoded blocks themselves (appending or letting go of one moves
// no other). The decoder's streaming thread puts blocks in and is held back once the window
// reaches far enough past what the reader wants; readers copy out under a short lock that
// never waits on the decoder. After a move (restart) the blocks the decoder made before its
// flush are stale and dropped.

#include <condition_variable>
#include <deque>
#include <optional>
#include <vector>

#include <QDeadlineTimer>

#include "decodedblocks.h"
#include "inheritingmutex.h"

namespace Brindlecue::Splice {

class FrameWindow final : public DecodedBlocks {
public:
    // Frames `firstFrame` onwards (interleaved), of a file that ends after them when `complete`.
    FrameWindow(qint64 firstFrame, std::vector<float> interleaved, bool complete);
    // Empty at `firstFrame`, to be filled by a decoder.
    explicit FrameWindow(qint64 firstFrame);

    // The frames held: [firstFrame, endFrame).
    qint64 firstFrame() const;
    qint64 endFrame() const;
    // The file's last frame + 1, once the decoder reached it (or failed on the way there).
    std::optional<qint64> fileEnd() const;
    // Copies the held frames of [from, from + count) into `out`; returns how many were copied
    // (0 when `from` is not held).
    qint64 copy(qint64 from, qint64 count, float* out) const;
    std::vector<float> samples(qint64 from, qint64 to) const;

    // The reader wants the frames up to `upTo`: the decoder goes on until it is a little past.
    void want(qint64 upTo);
    // Waits until the frames up to `upTo` (or the file's end) are held; false when the
    // deadline came first. For workers only.
    bool waitFor(qint64 upTo, QDeadlineTimer deadline);
    // Lets go of the blocks that end before `frame`.
    void dropBefore(qint64 frame);
    // Starts afresh at `frame` unless it is held: true when the decoder must move there (what
    // it delivers until then is dropped).
    bool restart(qint64 frame);
    // The decoder's move to `frame` is over (`ok`: it got there; else the file ends there).
    void moved(qint64 frame, bool ok);

    void take(qint64 frame, std::vector<float> samples) override;
    void ended() override;
    void moving(quint32 seqnum) override;
    void flushed(quint32 seqnum) override;
    void close() override;

private:
    struct Block {
        qint64 frame = 0;
        std::vector<float> samples;
        qint64 frames() const;
    };
    void append(qint64 frame, std::vector<float> samples);
    // The block that holds `frame` (the window must hold it).
    std::size_t blockOf(qint64 frame) const;

    mutable InheritingMutex m_mutex;
    std::condition_variable_any m_room;
    std::condition_variable_any m_grown;
    std::deque<Block> m_blocks;
    qint64 m_first = 0;
    qint64 m_end = 0;
    qint64 m_want = 0;
    bool m_ended = false;
    bool m_closed = false;
    bool m_decoderWaits = false;
    // Restarted: the decoder's blocks are stale until the flush of its move has passed.
    bool m_stale = false;
    std::optional<quint32> m_moveSeqnum;
};

} // namespace Brindlecue::Splice
