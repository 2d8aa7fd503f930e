#pragma once
// The intro timer and the transport commands of the main window: Start/Stop,
// Pause/Resume, Previous, Next and the volume. The Start/Stop and Pause/Resume commands
// decide which way to go by their buttons' captions.

namespace Brindlecue {

class Form1;

namespace Transport {

// Each tick of the intro timer (and the single shot on the intro's mark).
void tmrTimer_Timer(Form1& form);
void PushButton1_Click(Form1& form); // Start/Stop
void PushButton4_Click(Form1& form); // Pause/Resume
void PushButton6_Click(Form1& form); // Previous
void PushButton7_Click(Form1& form); // Next
// The slider moved: the open file takes the new level.
void applyVolume(Form1& form);

} // namespace Transport
} // namespace Brindlecue
