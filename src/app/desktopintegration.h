#pragma once
// The program's ties to the desktop: the global hot keys (backend chosen at run time, set up
// by the start timer's first tick) and the MPRIS player on the session bus. Both reach the
// audition through its remote control, so their commands run like the window's, queued.

#include <memory>

namespace Brindlecue {

class AppCore;
class Form1;
class GlobalHotKeys;
class HotKeyLoop;
class MprisService;
class RemoteControl;

class DesktopIntegration {
public:
    DesktopIntegration(AppCore& core, Form1& window);
    ~DesktopIntegration();

    HotKeyLoop& hotKeys() { return *m_loop; }
    MprisService& mpris() { return *m_mpris; }
    RemoteControl& remote() { return *m_remote; }

private:
    RemoteControl* m_remote;
    GlobalHotKeys* m_backend;
    MprisService* m_mpris;
    std::unique_ptr<HotKeyLoop> m_loop;
};

} // namespace Brindlecue
