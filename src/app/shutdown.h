#pragma once
// The main window's close handler: stops playback, stops the start timer, writes the
// file list and the folder list and ends the program. It never refuses to close.

namespace Brindlecue {

class Form1;

namespace Shutdown {

void run(Form1& form);
// Only the saving of both lists, under the close handler's report (the session is ending).
void saveLists(Form1& form);

} // namespace Shutdown
} // namespace Brindlecue
