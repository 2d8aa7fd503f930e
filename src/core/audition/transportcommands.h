#pragma once
// The transport commands as the global hot keys and the desktop's media controls run them:
// each call behaves exactly like a click on its button, messages and error reports included.

#include <QString>

namespace Brindlecue {

class TransportCommands {
public:
    virtual ~TransportCommands() = default;

    // Start/Stop (PushButton1): starts when stopped, stops when playing or paused.
    virtual void startStop() = 0;
    // Pause/Resume (PushButton4).
    virtual void pauseResume() = 0;
    // Next (PushButton7) and Previous (PushButton6): both also start from the stopped state.
    virtual void next() = 0;
    virtual void previous() = 0;
    // Moves the volume slider to `position` (0..100), as the user would.
    virtual void setVolume(int position) = 0;
    // Keep (the heard file into the keep folder) and Undo (the last move taken back).
    virtual void keep() = 0;
    virtual void undo() = 0;
    // Play on (the heard file past its intro to its end), or back to intros.
    virtual void playOn() = 0;
    // Seeks in the heard file by `offset` seconds (before its start: to 0; past its end: the
    // next intro), or to `seconds` of the file `path` when that is still the one heard and
    // holds that place (else nothing). Either way the file then plays on from there.
    virtual void seekBy(double offset) = 0;
    virtual void setPosition(const QString& path, double seconds) = 0;
};

} // namespace Brindlecue
