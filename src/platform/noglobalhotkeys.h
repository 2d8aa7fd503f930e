#pragma once
// The default where the desktop offers no global hot keys: nothing is bound, and the status
// line says so once.

#include "platform/globalhotkeys.h"

namespace Brindlecue {

class NoGlobalHotKeys : public GlobalHotKeys {
    Q_OBJECT
public:
    using GlobalHotKeys::GlobalHotKeys;

protected:
    bool doRegister(quint32 identifier, const QKeySequence& combination) override;

private:
    bool m_told = false;
};

} // namespace Brindlecue
