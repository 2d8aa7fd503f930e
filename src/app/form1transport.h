#pragma once
// Where the hot keys and the desktop's media controls meet the main window's playback: the
// transport commands press the window's transport buttons, and the status is read from the
// window's playback state and its player. The one place to change when the transport moves.

#include "core/audition/playbackstatussource.h"
#include "core/audition/transportcommands.h"

namespace Brindlecue {

class Form1;

class Form1Transport : public PlaybackStatusSource, public TransportCommands {
    Q_OBJECT
public:
    explicit Form1Transport(Form1& form);

    void startStop() override;
    void pauseResume() override;
    void next() override;
    void previous() override;
    void setVolume(int position) override;

    Status status() const override;
    QString currentPath() const override;
    double lengthSeconds() const override;
    double positionSeconds() const override;
    int volume() const override;

private:
    Form1& m_form;
};

} // namespace Brindlecue
