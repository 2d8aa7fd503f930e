#include "framewindow.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "introcut.h"

namespace Brindlecue::Splice {

namespace {

// A block whose time stamp is this close to where the window ends continues it.
constexpr qint64 Slack = 2;
// How far past what the reader wants the decoder works ahead: more than a busy machine keeps
// the decoder from running.
constexpr qint64 Cushion = OutputRate * 3;

} // namespace

qint64 FrameWindow::Block::frames() const {
    return static_cast<qint64>(samples.size()) / Channels;
}

FrameWindow::FrameWindow(qint64 firstFrame, std::vector<float> interleaved, bool complete)
    : m_first(firstFrame)
    , m_end(firstFrame)
    , m_ended(complete) {
    if (!interleaved.empty()) {
        m_blocks.push_back({firstFrame, std::move(interleaved)});
        m_end += m_blocks.back().frames();
    }
}

FrameWindow::FrameWindow(qint64 firstFrame)
    : m_first(firstFrame)
    , m_end(firstFrame)
    , m_want(firstFrame) {}

qint64 FrameWindow::firstFrame() const {
    const std::lock_guard lock(m_mutex);
    return m_first;
}

qint64 FrameWindow::endFrame() const {
    const std::lock_guard lock(m_mutex);
    return m_end;
}

std::optional<qint64> FrameWindow::fileEnd() const {
    const std::lock_guard lock(m_mutex);
    return m_ended ? std::optional(m_end) : std::nullopt;
}

std::size_t FrameWindow::blockOf(qint64 frame) const {
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), frame,
                                        [](qint64 f, const Block& block) { return f < block.frame; });
    return static_cast<std::size_t>(after - m_blocks.begin()) - 1;
}

qint64 FrameWindow::copy(qint64 from, qint64 count, float* out) const {
    const std::lock_guard lock(m_mutex);
    if (from < m_first || from >= m_end || count <= 0) {
        return 0;
    }
    const qint64 frames = std::min(count, m_end - from);
    qint64 done = 0;
    for (std::size_t i = blockOf(from); done < frames; ++i) {
        const Block& block = m_blocks[i];
        const qint64 offset = from + done - block.frame;
        const qint64 n = std::min(frames - done, block.frames() - offset);
        std::memcpy(out + done * Channels, block.samples.data() + offset * Channels,
                    static_cast<std::size_t>(n * Channels) * sizeof(float));
        done += n;
    }
    return frames;
}

std::vector<float> FrameWindow::samples(qint64 from, qint64 to) const {
    qint64 first = 0;
    qint64 end = 0;
    {
        const std::lock_guard lock(m_mutex);
        first = std::clamp(from, m_first, m_end);
        end = std::clamp(to, first, m_end);
    }
    std::vector<float> out(static_cast<std::size_t>((end - first) * Channels));
    out.resize(static_cast<std::size_t>(copy(first, end - first, out.data()) * Channels));
    return out;
}

void FrameWindow::want(qint64 upTo) {
    const std::lock_guard lock(m_mutex);
    if (upTo <= m_want) {
        return;
    }
    m_want = upTo;
    if (m_decoderWaits && m_end < m_want + Cushion) {
        m_room.notify_all();
    }
}

bool FrameWindow::waitFor(qint64 upTo, QDeadlineTimer deadline) {
    want(upTo);
    std::unique_lock lock(m_mutex);
    while (m_end < upTo && !m_ended && !m_closed) {
        if (deadline.hasExpired()) {
            return false;
        }
        m_grown.wait_for(lock,
                         std::chrono::milliseconds(std::clamp<qint64>(deadline.remainingTime(), 1, 50)));
    }
    return true;
}

void FrameWindow::dropBefore(qint64 frame) {
    const std::lock_guard lock(m_mutex);
    while (!m_blocks.empty() && m_blocks.front().frame + m_blocks.front().frames() <= frame) {
        m_blocks.pop_front();
        m_first = m_blocks.empty() ? m_end : m_blocks.front().frame;
    }
}

bool FrameWindow::restart(qint64 frame) {
    const std::lock_guard lock(m_mutex);
    if (frame >= m_first && (frame < m_end || (m_ended && frame == m_end))) {
        return false;
    }
    m_blocks.clear();
    m_first = frame;
    m_end = frame;
    m_want = frame;
    m_ended = false;
    m_stale = true;
    m_moveSeqnum.reset();
    m_room.notify_all(); // a decoder held back lets go of its stale block
    return true;
}

void FrameWindow::moved(qint64 frame, bool ok) {
    const std::lock_guard lock(m_mutex);
    if (!m_stale || m_first != frame || m_end != frame) {
        return; // restarted again meanwhile, or blocks came already
    }
    // The flush was not seen (an element that numbers its events anew): from here on anyway.
    m_stale = false;
    if (!ok) {
        m_ended = true; // it cannot go there: the file ends for the player
    }
    m_grown.notify_all();
}

void FrameWindow::moving(quint32 seqnum) {
    const std::lock_guard lock(m_mutex);
    m_moveSeqnum = seqnum;
}

void FrameWindow::flushed(quint32 seqnum) {
    const std::lock_guard lock(m_mutex);
    if (m_stale && m_moveSeqnum == seqnum) {
        m_stale = false;
    }
}

void FrameWindow::close() {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    m_room.notify_all();
    m_grown.notify_all();
}

void FrameWindow::ended() {
    const std::lock_guard lock(m_mutex);
    if (!m_stale) {
        m_ended = true;
    }
    m_grown.notify_all();
}

void FrameWindow::take(qint64 frame, std::vector<float> samples) {
    std::unique_lock lock(m_mutex);
    m_decoderWaits = true;
    m_room.wait(lock, [this] { return m_closed || m_stale || m_end < m_want + Cushion; });
    m_decoderWaits = false;
    if (m_closed || m_stale || m_ended) {
        return; // stale (decoded before the decoder moved), or nobody reads any more
    }
    append(frame, std::move(samples));
    m_grown.notify_all();
}

void FrameWindow::append(qint64 frame, std::vector<float> samples) {
    const auto frames = static_cast<qint64>(samples.size()) / Channels;
    qint64 at = frame < 0 ? m_end : frame;
    if (std::abs(at - m_end) <= Slack) {
        at = m_end;
    }
    // Reaching back before the window's end (the decoder went back over what is held): only
    // what is new is kept.
    const qint64 skip = std::max<qint64>(0, m_end - at);
    if (skip >= frames) {
        return;
    }
    if (at > m_end) {
        // A gap in the time stamps is silence.
        m_blocks.push_back(
            {m_end, std::vector<float>(static_cast<std::size_t>((at - m_end) * Channels), 0.0F)});
        m_end = at;
    }
    if (skip > 0) {
        samples.erase(samples.begin(), samples.begin() + skip * Channels);
    }
    m_blocks.push_back({m_end, std::move(samples)});
    m_end += m_blocks.back().frames();
    if (m_blocks.size() == 1) {
        m_first = m_blocks.front().frame;
    }
}

} // namespace Brindlecue::Splice
