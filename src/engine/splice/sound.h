#pragma once
// The decoded sound of one file as the splicer reads it: a window of the file's frames at
// OutputRate (stereo float, a FrameWindow) that the file's decoder fills on its own thread,
// a little ahead of what the splicer wants, and the splicer reads without ever waiting on the
// decoder. A sound made of given samples (no decoder) holds just those. Its decoder goes down
// on a worker when the sound goes.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDeadlineTimer>

#include "framewindow.h"

namespace Brindlecue::Splice {

class Decoder;

class Sound {
public:
    // Takes a decoder that is no longer wanted and brings it down away from the caller.
    using Retire = std::function<void(std::unique_ptr<Decoder>)>;

    // Given samples: frames `firstFrame` onwards of a file that ends after them when `complete`.
    Sound(qint64 firstFrame, std::vector<float> interleaved, bool complete);
    // The file `decoder` decodes, from `startFrame` (where it was moved to): the decoder is
    // set running into the sound. Null when it cannot run.
    static std::shared_ptr<Sound> decoding(std::unique_ptr<Decoder> decoder, qint64 startFrame,
                                           Retire retire);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // The frames held: [firstFrame, endFrame).
    qint64 firstFrame() const { return m_window->firstFrame(); }
    qint64 endFrame() const { return m_window->endFrame(); }
    // The file's last frame + 1, once the decoder reached it (or failed on the way there).
    std::optional<qint64> fileEnd() const { return m_window->fileEnd(); }
    // Copies the held frames of [from, from + count) into `out` (interleaved); returns how
    // many frames were copied (0 when `from` is not held).
    qint64 copy(qint64 from, qint64 count, float* out) const { return m_window->copy(from, count, out); }
    // Copies every held frame of [from, to) (for the worker that measures the intro).
    std::vector<float> samples(qint64 from, qint64 to) const { return m_window->samples(from, to); }

    // The frames up to `upTo` are wanted soon: the decoder works on towards them. Never waits.
    void fill(qint64 upTo) { m_window->want(upTo); }
    // Waits until the frames up to `upTo` (or the file's end) are held; false when `deadline`
    // came first. For workers only.
    bool fillUntil(qint64 upTo, QDeadlineTimer deadline) { return m_window->waitFor(upTo, deadline); }
    // Lets go of the frames before `frame`.
    void dropBefore(qint64 frame) { m_window->dropBefore(frame); }
    // Starts the window afresh at `frame`: what is held is dropped, and the decoder must be
    // moved there (seekDecoder, on a worker) unless the window already holds it. True when
    // the decoder has to move.
    bool restartAt(qint64 frame);
    // Moves the decoder to `frame`; blocks: for workers only.
    void seekDecoder(qint64 frame);

    // The level-matching gain applied to every frame read (linear).
    float gain() const { return m_gain; }
    void setGain(float gain) { m_gain = gain; }

private:
    Sound(std::unique_ptr<Decoder> decoder, qint64 startFrame, Retire retire);

    std::shared_ptr<FrameWindow> m_window;
    std::unique_ptr<Decoder> m_decoder;
    Retire m_retire;
    float m_gain = 1.0F;
};

} // namespace Brindlecue::Splice
