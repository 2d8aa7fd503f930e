#pragma once
// The captions of the transport buttons: the Start/Stop and Pause/Resume commands decide
// by them which way they go.

namespace Brindlecue::TransportCaptions {

inline constexpr char StartPlaying[] = "Start Playing (Ctrl+Shift+X)";
inline constexpr char StopPlaying[] = "Stop Playing (Ctrl+Shift+X)";
inline constexpr char Pause[] = "Pause (Ctrl+Shift+C)";
inline constexpr char Resume[] = "Resume (Ctrl+Shift+C)";

} // namespace Brindlecue::TransportCaptions
