#pragma once
// Restores the file list and the folder list from the settings store at start-up and
// writes them back when the window closes. Each routine runs as numbered steps of the
// reporting operation that calls it (start-up or close), so a failure is reported
// with that operation's path and the step given here.

namespace Brindlecue {

class EntryListModel;
class ReportingOperation;
class SettingsStore;

namespace PlaylistPersistence {

// Steps 142 to 156: entries of "Files" that still name something on disk.
void restoreFiles(ReportingOperation& operation, const SettingsStore& store, EntryListModel& files);
// Steps 158 to 168: every non-blank piece of "ListView3", existing or not.
void restoreFolders(ReportingOperation& operation, const SettingsStore& store, EntryListModel& folders);

// Steps 108 to 116: "Files".
void saveFiles(ReportingOperation& operation, SettingsStore& store, const EntryListModel& files);
// Steps 118 to 126: "ListView3".
void saveFolders(ReportingOperation& operation, SettingsStore& store, const EntryListModel& folders);

} // namespace PlaylistPersistence
} // namespace Brindlecue
