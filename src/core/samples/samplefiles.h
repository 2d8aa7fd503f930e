#pragma once
// The sample pieces shipped in the folder "Samples" beside the program. On the first start
// the names found there are recorded, scrambled, in the setting "Snapshot"; later "Load
// Sample/Example Files" adds the recorded files that still exist to the file list. Files put
// into the folder after that first record are never offered.

#include <QString>

namespace Brindlecue {

class EntryListModel;
class Messenger;
class SettingsStore;
class UrlOpener;

class SampleFiles {
public:
    SampleFiles(SettingsStore& settings, QString applicationFolder);

    // The samples folder with a trailing separator: the application folder, "/Samples/".
    QString folder() const;
    // The list has been taken: "Snapshot" holds a non-empty text.
    bool isRecorded() const;

    // Stores the full paths of every file of the samples folder, in listing order, joined by
    // "|" and scrambled, as "Snapshot". No folder, or an empty one, stores the empty text, so
    // the next start takes the list again. Throws AppError when the list is too long to scramble.
    void RecordSampleList() const;

    // Adds each recorded path that exists and that `list` does not hold yet, in recorded order,
    // without a message for the missing ones; then always asks whether to open the samples
    // folder, and on Yes opens it in the file manager. Throws AppError, before adding or asking
    // anything, when "Snapshot" is damaged (the value is kept). When no program can open the
    // folder, says so.
    void LoadSamples(EntryListModel& list, Messenger& messenger, UrlOpener& opener) const;

    static QString question();

private:
    SettingsStore& m_settings;
    QString m_applicationFolder;
};

} // namespace Brindlecue
