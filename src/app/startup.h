#pragma once
// The main window's start-up: the numbered steps 100 to 190, run once before the
// window is first shown, each reported on its own and skipped when it fails.

namespace Brindlecue {

class Form1;

namespace Startup {

void run(Form1& form);

} // namespace Startup
} // namespace Brindlecue
