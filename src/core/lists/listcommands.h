#pragma once
// The commands that fill and empty the file list and the folder list: the list buttons,
// files and folders dropped on the lists, and the removals and drag swaps made on them.
// Each button command is a reporting operation and ends by asking for a rebuild of the
// play list.
//
// Scanning a folder tree runs on a worker thread; the command finishes when the scan does.
// While a scan or a rebuild runs the program is busy: the file list's "Clear List" and the
// removals then do nothing (the list may still be growing), adding goes on (what is added
// comes after what the scan adds), and the audition plays from the play list as it was.

#include "core/lists/filetypes.h"
#include "core/lists/refusednames.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Brindlecue {

class BackgroundJobs;
class ErrorSink;
class Messenger;
class Playlist;
class SettingsStore;
class UrlOpener;

class ListCommands {
public:
    struct Services {
        Playlist& lists;
        BackgroundJobs& jobs;
        Messenger& messenger;
        ErrorSink& report;
        SettingsStore& settings;
        UrlOpener& urlOpener;
        QString applicationFolder;
        // Keeps a note on the status line through the next intro (the audition's).
        std::function<void(const QString&)> carryNote;
    };

    explicit ListCommands(Services services);

    // The file types "Add All MP3 File(s) In Folder" looks for and the file dialog offers.
    void setFileTypes(const FileTypes& types) { m_types = types; }

    // The folder dialog of every command: titled "Please select folder:", opened on
    // `startFolder`; the chosen folder, or the empty string on Cancel.
    QString BrowseForFolder(const QString& startFolder);

    void PushButton5_Click();  // "Add MP3 File(s)"
    void PushButton2_Click();  // "Add All MP3 File(s) In Folder"
    void PushButton15_Click(); // "Add Folder(s)"
    void PushButton21_Click(); // "Add All Subfolders In Folder"
    void PushButton11_Click(); // "Clear List" of the file list
    void PushButton10_Click(); // "Clear List" of the folder list
    void PushButton3_Click();  // "Load Sample/Example Files"

    // Onto the file list: each dropped file as it is, and every file (of any type) of each
    // dropped folder tree, folder by folder; then the play list is rebuilt.
    void ListView1_OLEDragDrop(const QStringList& paths);
    // Onto the folder list: each dropped folder as a folder entry; files are ignored. Then the
    // play list is rebuilt.
    void ListView3_OLEDragDrop(const QStringList& paths);

    // Files and folders named on the command line or handed over by a later start (absolute
    // and clean, HandedPaths): each folder as a folder-list entry (as "Add Folder(s)" adds it),
    // each file as a file-list entry, whatever else is refused (not there, not a file); then
    // the play list is rebuilt and `then` runs. What was refused, here or before (`refused`),
    // is told in one note.
    void openPaths(const QStringList& paths, std::function<void()> then = {}, RefusedNames refused = {});

    // A double-click on the file list: the entry at `position` goes (the play list is kept).
    void removeFileEntry(qsizetype position);
    // A double-click or the Delete key on the folder list: the entry at `position` goes (when
    // there is one), then the play list is rebuilt.
    void removeFolder(qsizetype position);
    // A drag step on the file list: the dragged entry and the target exchange places.
    void swapFileEntries(qsizetype dragged, qsizetype target);

    // Adds to the file list / the folder list what their stored forms can hold; each path they
    // cannot (a name that holds their separator, or that is not UTF-8) is left out and noted
    // in `refused`.
    void addFiles(const QStringList& paths, RefusedNames& refused);
    void addFolders(const QStringList& paths, RefusedNames& refused);
    // The note of what was refused, on the status line (nothing when nothing was).
    void tell(const RefusedNames& refused);

private:
    bool isBusy() const;
    QString readSetting(const char* key) const;

    Services m_services;
    FileTypes m_types;
};

} // namespace Brindlecue
