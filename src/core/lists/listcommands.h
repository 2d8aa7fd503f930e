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

    // Files and folders named on the command line or handed over by a later start: each
    // folder as a folder-list entry (as "Add Folder(s)" adds it), anything else as a file-list
    // entry; then the play list is rebuilt and `then` runs.
    void openPaths(const QStringList& paths, std::function<void()> then = {});

    // A double-click on the file list: the entry at `position` goes (the play list is kept).
    void removeFileEntry(qsizetype position);
    // A double-click or the Delete key on the folder list: the entry at `position` goes (when
    // there is one), then the play list is rebuilt.
    void removeFolder(qsizetype position);
    // A drag step on the file list: the dragged entry and the target exchange places.
    void swapFileEntries(qsizetype dragged, qsizetype target);

    // Adds to the file list / the folder list what their stored forms can hold; each path they
    // cannot is left out and named on the status line.
    void addFiles(const QStringList& paths);
    void addFolders(const QStringList& paths);

private:
    bool isBusy() const;
    QString readSetting(const char* key) const;

    Services m_services;
    FileTypes m_types;
};

} // namespace Brindlecue
