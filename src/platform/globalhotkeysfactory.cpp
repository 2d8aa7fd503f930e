/*
 * Returns the first available backend in the order X11 grabs, desktop portal, then one that binds
 * nothing, parented to `parent`.
 */
#include "globalhotkeysfactory.h"

#include "platform/noglobalhotkeys.h"
#include "platform/portalhotkeys.h"
#include "platform/x11hotkeys.h"

namespace Brindlecue::GlobalHotKeysFactory {

GlobalHotKeys* create(QObject* parent) {
    if (X11HotKeys::isAvailable()) {
        return new X11HotKeys(parent);
    }
    if (PortalHotKeys::isAvailable()) {
        return new PortalHotKeys(parent);
    }
    return new NoGlobalHotKeys(parent);
}

} // namespace Brindlecue::GlobalHotKeysFactory
