#pragma once
// What the desktop's media controls may read about playback: the state, the current file,
// its length and position, and the volume slider. changed() is sent after any of them may
// have changed; readers compare with what they last saw.

#include "core/audition/tagreader.h"

#include <QObject>
#include <QString>

namespace Brindlecue {

class PlaybackStatusSource : public QObject {
    Q_OBJECT
public:
    enum class Status { Stopped, Playing, Paused };

    using QObject::QObject;

    virtual Status status() const = 0;
    // Full path of the current entry, empty when there is none.
    virtual QString currentPath() const = 0;
    // Seconds; 0 when unknown.
    virtual double lengthSeconds() const = 0;
    virtual double positionSeconds() const = 0;
    // The volume slider's position, 0..100.
    virtual int volume() const = 0;
    // What the current file says about itself (empty until read, or when it says nothing).
    virtual MediaTags tags() const = 0;

signals:
    void changed();
    // The current file was moved to `seconds` by a seek (not by playing).
    void seeked(double seconds);
};

} // namespace Brindlecue
