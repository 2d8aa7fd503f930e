#include "x11keygrab.h"

#include "platform/xcbreply.h"

#include <xcb/xcb.h>

#include <utility>

namespace Brindlecue {

X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, uint32_t root, uint8_t keycode, uint16_t modifiers)
    : m_connection(connection)
    , m_root(root)
    , m_keycode(keycode)
    , m_modifiers(modifiers) {
    // Not owner events: a press is always reported on the root window, even while one of this
    // program's own windows has the focus.
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 0, root, modifiers, keycode,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (const XcbReply<xcb_generic_error_t> error{xcb_request_check(connection, cookie)}) {
        m_connection = nullptr;
    }
}

X11KeyGrab::X11KeyGrab(X11KeyGrab&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr))
    , m_root(other.m_root)
    , m_keycode(other.m_keycode)
    , m_modifiers(other.m_modifiers) {}

X11KeyGrab::~X11KeyGrab() {
    if (m_connection != nullptr) {
        xcb_ungrab_key(m_connection, m_keycode, m_root, m_modifiers);
        xcb_flush(m_connection);
    }
}

} // namespace Brindlecue
