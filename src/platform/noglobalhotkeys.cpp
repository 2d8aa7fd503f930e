/*
 * Refuses every registration and emits the status message only on the first, through m_told.
 */
#include "noglobalhotkeys.h"

namespace Brindlecue {

bool NoGlobalHotKeys::doRegister(quint32, const QKeySequence&) {
    if (!m_told) {
        m_told = true;
        emit statusMessage(tr("Global hot keys are not available on this desktop; the media keys (MPRIS) "
                              "still steer Brindlecue."));
    }
    return false;
}

} // namespace Brindlecue
