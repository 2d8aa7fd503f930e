/*
 * Registers global hot keys on an X11 desktop by grabbing each letter combination on the root
 * window through the xcb connection Qt already uses, and turns grabbed presses into hotKeyPressed
 * signals from a native event filter. doRegister builds a Registered entry and grab resolves its
 * keycode and modifier mask, takes one X11KeyGrab per lock variant, and records key(keycode,
 * modifiers) to identifier in m_identifiers, which handlePress looks up. A keyboard mapping
 * notification schedules grabAgain once per burst, and it releases and retakes only the entries
 * whose key or NumLock bit moved. m_held and the last release's key and time let a held key's
 * auto-repeat pass without a second signal. Without an X connection the constructor stops early,
 * and every later call fails or does nothing.
 */
#include "x11hotkeys.h"

#include "platform/xcbreply.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <memory>

namespace Brindlecue {

namespace {

// numLockMask looks up this keysym's keycode and then finds which modifier bit that key sets.
constexpr uint32_t NumLockKeysym = 0xff7f;
// Kinds of the keyboard extension's events that announce a new layout.
constexpr uint8_t XkbNewKeyboardNotify = 0;
constexpr uint8_t XkbMapNotify = 1;

// Lets a unique_ptr free the key symbols table, so every return path of keycodeOf releases it.
struct KeySymbolsDeleter {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

// Maps Qt's modifiers onto the X core mask, with Alt as Mod1 and Meta as Mod4. Any other Qt
// modifier is dropped. Example: Ctrl+Alt gives XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1.
uint16_t xModifiers(Qt::KeyboardModifiers modifiers) {
    uint16_t mask = 0;
    if (modifiers & Qt::ControlModifier) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & Qt::ShiftModifier) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers & Qt::AltModifier) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers & Qt::MetaModifier) {
        mask |= XCB_MOD_MASK_4;
    }
    return mask;
}

} // namespace

// Both checks are needed: the platform must be xcb, and Qt must expose its X11 interface, because
// the constructor takes the connection from that interface.
bool X11HotKeys::isAvailable() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && qGuiApp != nullptr &&
           qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr;
}

X11HotKeys::X11HotKeys(QObject* parent)
    : GlobalHotKeys(parent) {
    // Returning here leaves m_connection null. doAddAtom and grab test for that and fail, and the
    // destructor then skips removing a filter that was never installed.
    if (!isAvailable()) {
        return;
    }
    m_connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_numLock = numLockMask();
    // The keyboard extension's first event code lets isKeyboardMappingChange recognise its layout
    // events. When the extension is absent, the code stays 0 and only core MappingNotify counts.
    const XcbReply<xcb_query_extension_reply_t> keyboardExtension(xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, sizeof("XKEYBOARD") - 1, "XKEYBOARD"), nullptr));
    if (keyboardExtension && keyboardExtension->present) {
        m_keyboardExtensionEvent = keyboardExtension->first_event;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
    // Mirrors the constructor: the filter is removed only when it was installed. Each entry's
    // grabs are released by the X11KeyGrab destructors.
    if (m_connection != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

// Interns the name and creates the atom if it does not exist yet. Returns 0 when there is no
// connection or no reply.
quint32 X11HotKeys::doAddAtom(const QString& name) {
    if (m_connection == nullptr) {
        return 0;
    }
    const QByteArray bytes = name.toLatin1();
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(bytes.size()), bytes.constData()), nullptr));
    return reply ? reply->atom : 0;
}

uint8_t X11HotKeys::keycodeOf(uint32_t keysym) const {
    // A fresh table is built on each call, so the answer follows the current keyboard mapping and
    // not one cached before a layout change.
    const std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter> symbols(xcb_key_symbols_alloc(m_connection));
    if (!symbols) {
        return 0;
    }
    const XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols.get(), keysym));
    // Takes the first keycode that carries the keysym. It gives 0 when the keysym is on no key.
    return codes ? codes.get()[0] : 0;
}

// Scans the eight modifier rows (Shift, Lock, Control, Mod1 to Mod5) for NumLock's keycode and
// returns that row's bit. Example: found in row 4, it returns 1 << 4 = 0x10 (Mod2). Mod2 is the
// fallback when the mapping can't be read or NumLock has no key.
uint16_t X11HotKeys::numLockMask() const {
    const uint8_t numLock = keycodeOf(NumLockKeysym);
    const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mapping || numLock == 0) {
        return XCB_MOD_MASK_2;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (codes[modifier * perModifier + i] == numLock) {
                return static_cast<uint16_t>(1u << modifier);
            }
        }
    }
    return XCB_MOD_MASK_2;
}

bool X11HotKeys::doRegister(quint32 identifier, const QKeySequence& combination) {
    // The entry is stored only when its first grab succeeds. A combination that is taken or has no
    // key is never kept, so grabAgain never retries it.
    Registered entry{identifier, combination, 0, 0, {}};
    if (!grab(entry)) {
        return false;
    }
    // push_back on a deque leaves the existing entries where they are, so their grabs and the
    // pointers grabAgain collects stay valid.
    m_registered.push_back(std::move(entry));
    return true;
}

bool X11HotKeys::isKeyboardMappingChange(const void* message) const {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking with 0x7f drops the bit that marks events sent by another client, so those are
    // recognised too.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        return static_cast<const xcb_mapping_notify_event_t*>(message)->request != XCB_MAPPING_POINTER;
    }
    // With the keyboard extension the server announces a new layout through its own events
    // instead: the byte after the type says which (0 a new keyboard, 1 a new key map).
    if (m_keyboardExtensionEvent != 0 && type == m_keyboardExtensionEvent) {
        const uint8_t kind = static_cast<const uint8_t*>(message)[1];
        return kind == XkbNewKeyboardNotify || kind == XkbMapNotify;
    }
    return false;
}

void X11HotKeys::grabAgain() {
    // Cleared first, so a notification arriving after this run schedules a new one.
    m_grabAgainPending = false;
    const uint16_t numLock = numLockMask();
    // When NumLock's bit moved, every entry's lock variants are wrong, so every entry is grabbed
    // again.
    const bool locksMoved = numLock != m_numLock;
    m_numLock = numLock;
    // First let go of every combination whose key moved (so that one can take a key another
    // leaves), then take them on their new keys.
    std::vector<Registered*> moved;
    for (Registered& entry : m_registered) {
        // An entry keeps its grabs only when it still holds some and its letter sits on the same
        // key. An entry left without grabs by an earlier failed regrab is retried here.
        if (!locksMoved && !entry.grabs.empty() && keycodeOf(entry.combination) == entry.keycode) {
            continue;
        }
        // The old lookup key and held state go with the old keycode. Clearing grabs destroys the
        // X11KeyGrab objects, which ungrab.
        m_identifiers.remove(key(entry.keycode, entry.modifiers));
        m_held.remove(entry.keycode);
        entry.grabs.clear();
        moved.push_back(&entry);
    }
    for (Registered* entry : moved) {
        grab(*entry);
    }
}

// Only the first key of the sequence counts, and only the letters A to Z. Qt's letter codes follow
// uppercase ASCII, so the lowercase keysym is derived from them. Example: Qt::Key_K becomes 'k'.
// Any other key gives 0, so it cannot be grabbed.
uint8_t X11HotKeys::keycodeOf(const QKeySequence& combination) const {
    const int letter = combination[0].key();
    if (letter < Qt::Key_A || letter > Qt::Key_Z) {
        return 0;
    }
    return keycodeOf(static_cast<uint32_t>(letter - Qt::Key_A + 'a'));
}

bool X11HotKeys::grab(Registered& entry) {
    if (m_connection == nullptr) {
        return false;
    }
    // keycode and modifiers are stored even when the grab fails, so grabAgain can compare keys and
    // remove the right lookup entry later.
    entry.keycode = keycodeOf(entry.combination);
    entry.modifiers = xModifiers(entry.combination[0].keyboardModifiers());
    if (entry.keycode == 0) {
        return false;
    }
    // The combination must also work with CapsLock or NumLock on; it counts as taken when
    // the X server refuses the plain form.
    std::vector<X11KeyGrab> grabs;
    for (const uint16_t locks : {uint16_t{0}, uint16_t{XCB_MOD_MASK_LOCK}, m_numLock,
                                 static_cast<uint16_t>(XCB_MOD_MASK_LOCK | m_numLock)}) {
        grabs.emplace_back(m_connection, m_root, entry.keycode,
                           static_cast<uint16_t>(entry.modifiers | locks));
        // A refused plain form ends the attempt, and since it is tried first, grabs is then empty.
        // A refused lock variant is dropped, and the others are still taken.
        if (!grabs.back().ok()) {
            grabs.pop_back();
            if (locks == 0) {
                break;
            }
        }
    }
    xcb_flush(m_connection);
    if (grabs.empty()) {
        // A keycode of 0 returns earlier without this report. Only a refusal by the server is
        // reported as taken.
        reportTaken(entry.combination);
        return false;
    }
    entry.grabs = std::move(grabs);
    m_identifiers.insert(key(entry.keycode, entry.modifiers), entry.identifier);
    return true;
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Only xcb events are examined. Returning false passes an event on to Qt unchanged.
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    // A mapping change is never consumed, so Qt still updates its own key map. The timer with 0
    // delay runs grabAgain after this burst is processed.
    if (isKeyboardMappingChange(event)) {
        if (!m_grabAgainPending && !m_registered.empty()) {
            // One new grab for a burst of notifications, after Qt has read the new mapping too.
            m_grabAgainPending = true;
            QTimer::singleShot(0, this, &X11HotKeys::grabAgain);
        }
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto* keyEvent = static_cast<const xcb_key_press_event_t*>(message);
    // Grabs are taken without owner events, so a grabbed key arrives with the root window as its
    // event window. Any other key event belongs to a window and is left to Qt.
    if (keyEvent->event != m_root) {
        return false;
    }
    if (type == XCB_KEY_PRESS) {
        return handlePress(keyEvent->detail, keyEvent->state, keyEvent->time);
    }
    // A release is consumed only when a hot key press marked the key as held. Its key and time are
    // kept for handlePress's repeat test.
    if (!m_held.remove(keyEvent->detail)) {
        return false;
    }
    m_releasedKey = keyEvent->detail;
    m_releasedAt = keyEvent->time;
    return true;
}

bool X11HotKeys::handlePress(uint8_t keycode, uint16_t state, uint32_t time) {
    // Drops CapsLock, the current NumLock bit and everything above the low byte (the pointer
    // button bits). Example: with NumLock as Mod2, a state of 0x16 becomes 0x04, which is Control
    // alone.
    const uint16_t modifiers = state & 0xff & ~(XCB_MOD_MASK_LOCK | m_numLock);
    const auto found = m_identifiers.constFind(key(keycode, modifiers));
    if (found == m_identifiers.cend()) {
        return false;
    }
    // A held key repeats either as further presses (detectable auto-repeat) or as a release
    // and a press with the same time stamp.
    const bool repeat = m_held.contains(keycode) || (keycode == m_releasedKey && time == m_releasedAt);
    m_held.insert(keycode);
    if (!repeat) {
        emit hotKeyPressed(found.value());
    }
    // Repeats are still consumed, so they don't reach the focused window.
    return true;
}

} // namespace Brindlecue
