#pragma once
// The decoded sound of one file as the splicer reads it: a window of the file's frames at
// OutputRate (stereo float), filled from the file's decoder and read by the splicer. The
// worker that opens the file fills the intro ahead (waiting on the decoder); afterwards the
// splicer tops the window up as it plays, never waiting. A sound made of given samples (no
// decoder) holds just those. Its decoder goes down on a worker when the sound goes.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QDeadlineTimer>

#include "core/audition/mediaengine.h"

namespace Brindlecue::Splice {

class Decoder;

class Sound {
public:
    // Takes a decoder that is no longer wanted and brings it down away from the caller.
    using Retire = std::function<void(std::unique_ptr<Decoder>)>;

    // Given samples: frames `firstFrame` onwards of a file that ends after them when `complete`.
    Sound(qint64 firstFrame, std::vector<float> interleaved, bool complete);
    // The file `decoder` decodes, from `startFrame` (where it was moved to).
    Sound(std::unique_ptr<Decoder> decoder, qint64 startFrame, Retire retire);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // The frames held: [firstFrame, endFrame).
    qint64 firstFrame() const;
    qint64 endFrame() const;
    // The file's last frame + 1, once the decoder reached it (or failed on the way there).
    std::optional<qint64> fileEnd() const;
    // Copies the held frames of [from, from + count) into `out` (interleaved); returns how
    // many frames were copied (0 when `from` is not held).
    qint64 copy(qint64 from, qint64 count, float* out) const;
    // Copies every held frame of [from, to) (for the worker that measures the intro).
    std::vector<float> samples(qint64 from, qint64 to) const;

    // Tops the window up to `upTo` with what the decoder has ready, without waiting.
    void fill(qint64 upTo);
    // Fills up to `upTo` (or the file's end), waiting on the decoder until `deadline`; false
    // when time ran out first. For workers only.
    bool fillUntil(qint64 upTo, QDeadlineTimer deadline);
    // Lets go of the frames before `frame`.
    void dropBefore(qint64 frame);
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
    // Takes one decoded block, placed by its time stamp; false when the decoder had none.
    enum class Take { Block, NotYet, Ended };
    Take take(qint64 waitNs);

    mutable std::mutex m_mutex;
    std::unique_ptr<Decoder> m_decoder;
    Retire m_retire;
    qint64 m_first = 0;
    std::vector<float> m_samples;
    bool m_ended = false;
    // The window was restarted at m_first: blocks before it are old and dropped.
    bool m_seeking = false;
    // The decoder has moved to where the window restarted (what ends now ends there).
    bool m_moved = false;
    float m_gain = 1.0F;
};

} // namespace Brindlecue::Splice
