#pragma once
// Which key combinations may be a global hot key: one key held with Ctrl, Alt or Super. A
// grab takes its key from every program on the desktop, so a plain key (or one with Shift
// only: capital letters) would stop the user typing it anywhere else.

#include <QKeySequence>

namespace Brindlecue::HotKeyRule {

bool acceptable(const QKeySequence& combination);

} // namespace Brindlecue::HotKeyRule
