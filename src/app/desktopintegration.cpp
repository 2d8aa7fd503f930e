#include "desktopintegration.h"

#include "app/form1.h"
#include "app/form1transport.h"
#include "platform/globalhotkeys.h"
#include "platform/globalhotkeysfactory.h"
#include "platform/mprisservice.h"
#include "playback/hotkeyloop.h"

namespace Brindlecue {

DesktopIntegration::DesktopIntegration(Form1& form)
    : m_form(form)
    , m_transport(new Form1Transport(form))
    , m_backend(GlobalHotKeysFactory::create(&form))
    , m_mpris(new MprisService(*m_transport, *m_transport, &form))
    , m_loop(std::make_unique<HotKeyLoop>(form.errorReport(), *m_backend, *m_transport)) {
    QObject::connect(m_backend, &GlobalHotKeys::statusMessage, &form, &Form1::showStatus);
    QObject::connect(m_mpris, &MprisService::statusMessage, &form, &Form1::showStatus);
    QObject::connect(m_mpris, &MprisService::raiseRequested, &form, [&form] {
        form.show();
        form.raise();
        form.activateWindow();
    });
    QObject::connect(m_mpris, &MprisService::quitRequested, &form, &QWidget::close);
    m_mpris->announce();
}

DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::Timer1_Timer() {
    m_loop->Timer1_Timer([this] { m_form.show(); });
}

} // namespace Brindlecue
