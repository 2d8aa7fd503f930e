#pragma once
// One passive grab of a key with a modifier mask on an X root window, held for the lifetime
// of the object (ungrabbed on destruction). The X server refuses a grab that another client
// holds; ok() tells which happened.

#include <cstdint>

struct xcb_connection_t;

namespace Brindlecue {

class X11KeyGrab {
public:
    X11KeyGrab(xcb_connection_t* connection, uint32_t root, uint8_t keycode, uint16_t modifiers);
    ~X11KeyGrab();
    X11KeyGrab(X11KeyGrab&& other) noexcept;
    X11KeyGrab& operator=(X11KeyGrab&&) = delete;
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    bool ok() const { return m_connection != nullptr; }

private:
    xcb_connection_t* m_connection;
    uint32_t m_root;
    uint8_t m_keycode;
    uint16_t m_modifiers;
};

} // namespace Brindlecue
