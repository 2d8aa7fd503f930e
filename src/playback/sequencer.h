#pragma once
// The intro sequencer: chooses the next entry of the play list, opens it in the player,
// works out where its intro ends, starts it and shows it in the file list.

#include <QtGlobal>

#include <QString>

namespace Brindlecue {

class EntryListModel;
class Form1;

namespace Sequencer {

// goBack: the previous entry in order mode; fromNav: a Previous, Next or Delete, which
// always moves on. A reporting operation; its three messages end the run.
void PlayTheFile(Form1& form, bool goBack, bool fromNav);
// The file the intro timer's next run will play, known ahead: in order mode the next
// entry, in random mode a pick drawn now and kept for that run; empty when unknown.
QString upcoming(Form1& form);
// Selects the first entry of `list` whose text is `path` and scrolls the file list to it.
void GoToItem(Form1& form, EntryListModel& list, const QString& path);
// Makes file-list entry `index` its first visible row, selects it and focuses the list.
void ScrollToItem(Form1& form, qsizetype index);

} // namespace Sequencer
} // namespace Brindlecue
