#pragma once
// Chooses the global hot-key backend at run time: X11 grabs on an X server, the desktop
// portal where it offers global shortcuts, else none.

#include <QObject>

namespace Brindlecue {

class GlobalHotKeys;

namespace GlobalHotKeysFactory {

// The backend, owned by `parent`.
GlobalHotKeys* create(QObject* parent);

} // namespace GlobalHotKeysFactory
} // namespace Brindlecue
