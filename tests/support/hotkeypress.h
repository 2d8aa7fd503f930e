#pragma once
// A press of a global hot key as the desktop reports it to a running program (built with its
// desktop integration): the program's own hot-key backend says that the combination it took
// under `name` ("A00F1" to "A00F5", "Keep", "Undo") was pressed. From there the press takes the
// program's own way: its hot-key loop, its remote control, its command queue. Where no X
// server is at hand (tests/run-isolated) that backend is the one of a desktop without global
// hot keys, which takes names but binds no keys.

#include "core/appcore.h"
#include "platform/globalhotkeys.h"
#include "support/programfixture.h"
#include "support/waitfor.h"

namespace Brindlecue::Testing {

inline GlobalHotKeys* hotKeysOf(ProgramFixture& f) {
    return f.core().findChild<GlobalHotKeys*>();
}

// Waits until the program's start step has taken the hot key `name` (its identifier and what
// it does); false when it never does.
inline bool waitHotKeyTaken(ProgramFixture& f, const QString& name, int limitMs = 10000) {
    GlobalHotKeys* keys = hotKeysOf(f);
    return keys != nullptr &&
           waitFor([&] { return !keys->description(keys->addAtom(name)).isEmpty(); }, limitMs);
}

// Presses the hot key `name`; false when the program never took it.
inline bool pressHotKey(ProgramFixture& f, const QString& name) {
    if (!waitHotKeyTaken(f, name)) {
        return false;
    }
    GlobalHotKeys* keys = hotKeysOf(f);
    emit keys->hotKeyPressed(keys->addAtom(name));
    return true;
}

} // namespace Brindlecue::Testing
