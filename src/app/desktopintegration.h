#pragma once
// The main window's ties to the desktop: the global hot keys (backend chosen at run time and
// the dispatch to the transport commands) and the MPRIS player on the session bus.

#include <memory>

namespace Brindlecue {

class Form1;
class Form1Transport;
class GlobalHotKeys;
class HotKeyLoop;
class MprisService;

class DesktopIntegration {
public:
    explicit DesktopIntegration(Form1& form);
    ~DesktopIntegration();

    // The start step of the hot keys (Form1's Timer1 event).
    void Timer1_Timer();

    HotKeyLoop& hotKeys() { return *m_loop; }
    MprisService& mpris() { return *m_mpris; }

private:
    Form1& m_form;
    Form1Transport* m_transport;
    GlobalHotKeys* m_backend;
    MprisService* m_mpris;
    std::unique_ptr<HotKeyLoop> m_loop;
};

} // namespace Brindlecue
