// The main window's intro playback: the player, the transport buttons, the intro timer
// and the delete button, wired to their work in playback/.

#include "app/form1.h"

#include "core/audition/mediaengine.h"
#include "core/trash.h"
#include "core/audition/clsmusic.h"
#include "playback/introclock.h"
#include "playback/recyclebin.h"
#include "playback/sequencer.h"
#include "playback/transport.h"

#include <QPushButton>
#include <QTimer>

namespace Brindlecue {

// Must run after the controls exist, because it connects PushButton1, 4, 6, 7 and 8 and tmrTimer;
// it also makes the trash and the intro clock, which the window owns as its child.
void Form1::connectPlayback() {
    trash = createTrash();
    introClock = new IntroClock(this);
    // The repeating timer and the intro clock's mark both lead to the same timer handler, so an
    // intro can end by either route.
    connect(tmrTimer, &QTimer::timeout, this, [this] { tmrTimer_Timer(); });
    connect(introClock, &IntroClock::markReached, this, [this] { tmrTimer_Timer(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Click(); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Click(); });
    connect(PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Click(); });
    connect(PushButton8, &QPushButton::clicked, this, [this] { PushButton8_Click(); });
    // A click on a file-list entry plays it.
    connect(this, &Form1::startStopRequested, this, [this] { PushButton1_Click(); });
}

// Replacing the player destroys any earlier one held in Player.
void Form1::createPlayer() {
    Player = std::make_unique<clsMusic>(createMediaEngine());
}

// The order of files, going back and navigation are all decided in Sequencer; this handler only
// hands over the window.
void Form1::PlayTheFile(bool goBack, bool fromNav) {
    Sequencer::PlayTheFile(*this, goBack, fromNav);
}

void Form1::PushButton1_Click() {
    Transport::PushButton1_Click(*this);
}

void Form1::PushButton4_Click() {
    Transport::PushButton4_Click(*this);
}

void Form1::PushButton6_Click() {
    Transport::PushButton6_Click(*this);
}

void Form1::PushButton7_Click() {
    Transport::PushButton7_Click(*this);
}

void Form1::PushButton8_Click() {
    // Deleting a file goes through RecycleBin, which can reach the trash made in connectPlayback.
    RecycleBin::PushButton8_Click(*this);
}

// Also reached from the intro clock's mark, not only from tmrTimer's timeout.
void Form1::tmrTimer_Timer() {
    Transport::tmrTimer_Timer(*this);
}

} // namespace Brindlecue
