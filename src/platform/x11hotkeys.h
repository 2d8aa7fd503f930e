#pragma once
// Global hot keys on an X11 desktop: each combination is grabbed on the root window, also
// with CapsLock and NumLock held, and the presses arrive through a native event filter.
// A combination another client holds is refused by the X server and reported on the status
// line; the others still work. Auto-repeat of a held key is not a new press. When the
// keyboard mapping changes (another layout), the combinations whose letters moved are grabbed
// again on the keys that now carry them; the others keep their grabs, so a press is never lost
// to a word from the server that changed nothing (as when another keyboard types its first key).

#include "platform/globalhotkeys.h"
#include "platform/x11keygrab.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QKeySequence>
#include <QSet>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

struct xcb_connection_t;

namespace Brindlecue {

class X11HotKeys : public GlobalHotKeys, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // True when the program runs on an X server (the xcb platform).
    static bool isAvailable();

    explicit X11HotKeys(QObject* parent = nullptr);
    ~X11HotKeys() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    quint32 doAddAtom(const QString& name) override;
    bool doRegister(quint32 identifier, const QKeySequence& combination) override;

private:
    // A registered combination and the grabs that hold it now (none when it has no key or
    // another client holds it).
    struct Registered {
        quint32 identifier = 0;
        QKeySequence combination;
        uint8_t keycode = 0;
        uint16_t modifiers = 0;
        std::vector<X11KeyGrab> grabs;
    };
    static quint32 key(uint8_t keycode, uint16_t modifiers) { return (quint32{modifiers} << 8) | keycode; }
    uint8_t keycodeOf(uint32_t keysym) const;
    uint8_t keycodeOf(const QKeySequence& combination) const;
    uint16_t numLockMask() const;
    bool handlePress(uint8_t keycode, uint16_t state, uint32_t time);
    // Grabs `entry`'s combination (all lock variants) on its key now; false when it is taken
    // or has no key.
    bool grab(Registered& entry);
    void grabAgain();
    bool isKeyboardMappingChange(const void* message) const;

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint16_t m_numLock = 0;
    QHash<quint32, quint32> m_identifiers; // key(keycode, modifiers) -> identifier
    std::deque<Registered> m_registered;   // entries never move: their grabs stay where they are
    bool m_grabAgainPending = false;
    uint8_t m_keyboardExtensionEvent = 0; // first event code of the keyboard extension, 0 without it
    QSet<uint8_t> m_held;
    uint8_t m_releasedKey = 0;
    uint32_t m_releasedAt = 0;
};

} // namespace Brindlecue
