/*
 * Wraps one file's frames in a FrameWindow, either filled once from given samples or kept filled
 * by a decoder attached to it; decoding hands out a sound only when its decoder started running.
 * On destruction the window is closed before the decoder goes to Retire. A seek is split in two:
 * restartAt, which never blocks, then seekDecoder, which blocks and is run on a worker.
 */
#include "sound.h"

#include "decoder.h"

namespace Brindlecue::Splice {

Sound::Sound(qint64 firstFrame, std::vector<float> interleaved, bool complete)
    : m_window(std::make_shared<FrameWindow>(firstFrame, std::move(interleaved), complete)) {}

Sound::Sound(std::unique_ptr<Decoder> decoder, qint64 startFrame, Retire retire)
    : m_window(std::make_shared<FrameWindow>(startFrame))
    , m_decoder(std::move(decoder))
    , m_retire(std::move(retire)) {
    m_decoder->attach(m_window);
}

std::shared_ptr<Sound> Sound::decoding(std::unique_ptr<Decoder> decoder, qint64 startFrame, Retire retire) {
    std::shared_ptr<Sound> sound(new Sound(std::move(decoder), startFrame, std::move(retire)));
    if (!sound->m_decoder->run()) {
        return nullptr;
    }
    return sound;
}

Sound::~Sound() {
    // A decoder held back in the window lets go at once, so that it can come down.
    m_window->close();
    if (m_decoder && m_retire) {
        m_retire(std::move(m_decoder));
    }
}

// A sound made of given samples has no decoder to move, so it answers false.
bool Sound::restartAt(qint64 frame) {
    return m_decoder && m_window->restart(frame);
}

void Sound::seekDecoder(qint64 frame) {
    if (!m_decoder) {
        return;
    }
    const bool moved = m_decoder->seek(frame, QDeadlineTimer(MediaEngine::openLimitMs())) && m_decoder->run();
    m_window->moved(frame, moved);
}

} // namespace Brindlecue::Splice
