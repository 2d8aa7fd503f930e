#include "sound.h"

#include <algorithm>
#include <cstring>

#include "decoder.h"
#include "introcut.h"

namespace Brindlecue::Splice {

namespace {

// A block whose time stamp is this close to where the window ends continues it.
constexpr qint64 Slack = 2;
// Frames already played are let go of in lumps of this many.
constexpr qint64 DropLump = OutputRate * 4;

} // namespace

Sound::Sound(qint64 firstFrame, std::vector<float> interleaved, bool complete)
    : m_first(firstFrame)
    , m_samples(std::move(interleaved))
    , m_ended(complete) {}

Sound::Sound(std::unique_ptr<Decoder> decoder, qint64 startFrame, Retire retire)
    : m_decoder(std::move(decoder))
    , m_retire(std::move(retire))
    , m_first(startFrame)
    , m_seeking(startFrame > 0)
    , m_moved(true) {}

Sound::~Sound() {
    if (m_decoder && m_retire) {
        m_retire(std::move(m_decoder));
    }
}

qint64 Sound::firstFrame() const {
    const std::lock_guard lock(m_mutex);
    return m_first;
}

qint64 Sound::endFrame() const {
    const std::lock_guard lock(m_mutex);
    return m_first + static_cast<qint64>(m_samples.size()) / Channels;
}

std::optional<qint64> Sound::fileEnd() const {
    const std::lock_guard lock(m_mutex);
    if (!m_ended) {
        return std::nullopt;
    }
    return m_first + static_cast<qint64>(m_samples.size()) / Channels;
}

qint64 Sound::copy(qint64 from, qint64 count, float* out) const {
    const std::lock_guard lock(m_mutex);
    const qint64 end = m_first + static_cast<qint64>(m_samples.size()) / Channels;
    if (from < m_first || from >= end || count <= 0) {
        return 0;
    }
    const qint64 frames = std::min(count, end - from);
    std::memcpy(out, m_samples.data() + (from - m_first) * Channels,
                static_cast<std::size_t>(frames * Channels) * sizeof(float));
    return frames;
}

std::vector<float> Sound::samples(qint64 from, qint64 to) const {
    const std::lock_guard lock(m_mutex);
    const qint64 end = m_first + static_cast<qint64>(m_samples.size()) / Channels;
    from = std::clamp(from, m_first, end);
    to = std::clamp(to, from, end);
    return {m_samples.begin() + (from - m_first) * Channels, m_samples.begin() + (to - m_first) * Channels};
}

Sound::Take Sound::take(qint64 waitNs) {
    if (!m_decoder) {
        return Take::Ended;
    }
    Decoder::Block block;
    const Decoder::Read read = m_decoder->read(waitNs, block);
    const std::lock_guard lock(m_mutex);
    if (read == Decoder::Read::NotYet) {
        return Take::NotYet;
    }
    if (read == Decoder::Read::Ended) {
        if (!m_seeking || m_moved) {
            m_ended = true;
            m_seeking = false;
        }
        return Take::Ended;
    }
    const auto frames = static_cast<qint64>(block.samples.size()) / Channels;
    const qint64 end = m_first + static_cast<qint64>(m_samples.size()) / Channels;
    qint64 at = block.frame < 0 ? end : block.frame;
    if (m_seeking) {
        if (block.frame < 0 || at + frames <= m_first) {
            return Take::Block; // decoded before the decoder moved
        }
        m_seeking = false;
    } else if (std::abs(at - end) <= Slack) {
        at = end;
    } else if (at < end) {
        // Overlaps what is held (the decoder went back to a place already decoded).
        if (at + frames <= end) {
            return Take::Block;
        }
    }
    // A gap in the time stamps is silence; a block reaching back before the window is cut.
    if (at > end) {
        m_samples.resize(static_cast<std::size_t>((at - m_first) * Channels), 0.0F);
    }
    const qint64 skip = std::max<qint64>(0, std::max(end, m_first) - at);
    if (skip < frames) {
        m_samples.insert(m_samples.end(), block.samples.begin() + skip * Channels, block.samples.end());
    }
    return Take::Block;
}

void Sound::fill(qint64 upTo) {
    while (endFrame() < upTo) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_ended) {
                return;
            }
        }
        if (take(0) != Take::Block) {
            return;
        }
    }
}

bool Sound::fillUntil(qint64 upTo, QDeadlineTimer deadline) {
    while (endFrame() < upTo) {
        if (fileEnd()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        const qint64 left = deadline.remainingTimeNSecs();
        if (take(left < 0 ? 0 : left) == Take::Ended) {
            return true;
        }
    }
    return true;
}

void Sound::dropBefore(qint64 frame) {
    const std::lock_guard lock(m_mutex);
    const qint64 end = m_first + static_cast<qint64>(m_samples.size()) / Channels;
    const qint64 drop = std::min(frame, end) - m_first;
    if (drop < DropLump) {
        return;
    }
    m_samples.erase(m_samples.begin(), m_samples.begin() + drop * Channels);
    m_first += drop;
}

bool Sound::restartAt(qint64 frame) {
    const std::lock_guard lock(m_mutex);
    const qint64 end = m_first + static_cast<qint64>(m_samples.size()) / Channels;
    if (frame >= m_first && (frame < end || (m_ended && frame == end))) {
        return false;
    }
    if (!m_decoder) {
        return false;
    }
    m_samples.clear();
    m_first = frame;
    m_ended = false;
    m_seeking = true;
    m_moved = false;
    return true;
}

void Sound::seekDecoder(qint64 frame) {
    if (!m_decoder) {
        return;
    }
    const bool moved = m_decoder->seek(frame, QDeadlineTimer(MediaEngine::openLimitMs())) && m_decoder->run();
    const std::lock_guard lock(m_mutex);
    if (m_seeking && m_first == frame) {
        m_moved = true;
        if (!moved) {
            m_ended = true; // it cannot go there: the file ends for the player
            m_seeking = false;
        }
    }
}

} // namespace Brindlecue::Splice
