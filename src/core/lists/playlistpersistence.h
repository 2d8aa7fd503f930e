#pragma once
// The stored forms of the file list and the folder list, read back at start-up (ListSaver
// writes them). Each routine runs as numbered steps of the reporting operation
// that calls it (start-up or close), so a failure is reported with that operation's path
// and the step given here. The reading routines touch no list: they run on a worker thread
// and return the entries, which start-up then puts in the lists.

#include <QStringList>

namespace Brindlecue {

class ReportingOperation;
class SettingsStore;

namespace PlaylistPersistence {

// Steps 142 to 156: the pieces of "Files" that still name something on disk, and those on a
// drive or share that is not there now (their folder is missing too: they are kept, and
// counted in `offline`).
QStringList restoreFiles(ReportingOperation& operation, const SettingsStore& store,
                         qsizetype* offline = nullptr);
// Steps 158 to 168: every non-blank piece of "ListView3", existing or not.
QStringList restoreFolders(ReportingOperation& operation, const SettingsStore& store);

} // namespace PlaylistPersistence
} // namespace Brindlecue
