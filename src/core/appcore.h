#pragma once
// The program without its window: the settings store, the messenger and the error report,
// the command queue, the lists with their background work and their commands, the playback
// options, the player and the audition; and the two moments that tie them together, the
// start-up (the window's load) and the close. The window is a view over it: it shows the
// core's state and turns the user's actions into the core's commands.

#include "core/homepage.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace Brindlecue {

class Audition;
class BackgroundJobs;
class clsMusic;
class CommandQueue;
class ErrorReport;
class FileMoves;
class HeardMarks;
class HeardSong;
class HeardStore;
class Preferences;
class TagCache;
class TagReader;
class ListCommands;
class ListSaver;
class MediaEngine;
class Messenger;
class MoveJobs;
class PlaybackOptions;
class Playlist;
class Prompts;
class SettingsStore;
class StorageWatch;
class Trash;
class UrlOpener;
class WindowSetup;

class AppCore : public QObject {
    Q_OBJECT
public:
    struct Services {
        Prompts& prompts;
        UrlOpener& urlOpener;
        std::shared_ptr<Trash> trash;
        SettingsStore& settings;
        HomePage::RandomSource random;
        QString applicationFolder;
        // Makes the media engine of the player (start-up step 128).
        std::function<std::unique_ptr<MediaEngine>()> makeEngine;
        // The store of heard marks and the tag reader.
        std::function<std::unique_ptr<HeardStore>()> makeHeardStore;
        std::function<std::unique_ptr<TagReader>()> makeTagReader;
    };

    explicit AppCore(Services services, QObject* parent = nullptr);
    ~AppCore() override;

    Messenger& messenger() { return *m_messenger; }
    ErrorReport& errorReport() { return *m_errorReport; }
    CommandQueue& commands() { return *m_commands; }
    BackgroundJobs& jobs() { return *m_jobs; }
    Playlist& lists() { return *m_lists; }
    PlaybackOptions& options() { return *m_options; }
    Preferences& preferences() { return *m_preferences; }
    HeardMarks& heardMarks() { return *m_heardMarks; }
    TagCache& tags() { return *m_tags; }
    Audition& audition() { return *m_audition; }
    HeardSong& heardSong() { return *m_heardSong; }
    FileMoves& fileMoves() { return *m_fileMoves; }
    ListCommands& listCommands() { return *m_listCommands; }
    SettingsStore& settings() { return m_services.settings; }
    UrlOpener& urlOpener() { return m_services.urlOpener; }
    const QString& applicationFolder() const { return m_services.applicationFolder; }
    clsMusic* player() const { return m_player; }

    // A scan, a rebuild or the reading of the stored lists runs.
    bool isBusy() const;
    // The stored lists have been read into the lists (and may be saved again).
    bool listsLoaded() const { return m_listsLoaded; }

    // Start-up: the numbered steps 100 to 190, each reported on its own. The stored lists are
    // read and tested (142 to 168) and the play list is rebuilt (170) in the background; the
    // user's commands given meanwhile wait and run once that is done.
    void Form_Load(WindowSetup& window);
    // The close: steps 100 to 134. Never refuses; ends the program's event loop. Lists that
    // were never read (a close during start-up) are left as they are stored.
    void Form_QueryUnload();
    bool isClosing() const { return m_closing; }
    // Writes both lists now (the desktop session is ending), as the close would.
    void saveLists();
    // The save of the program's last moments, for any thread: the lists last taken (none
    // when they were never read) and the settings not written yet, waited for up to the time
    // given; true when all is stored.
    std::function<bool(std::chrono::milliseconds)> lastSave() const;
    // "Forget heard marks": of the files of the lists shown, after the user says yes.
    void forgetHeardMarks();

signals:
    void busyChanged(bool busy);
    // The start timer (step 186) fired: the global hot keys can be set up now.
    void startTimerFired();
    // The stored lists are in and the first rebuild is done.
    void ready();

private:
    void restoreLists();
    void followPreferences();

    Services m_services;
    Messenger* m_messenger;
    ErrorReport* m_errorReport;
    CommandQueue* m_commands;
    BackgroundJobs* m_jobs;
    Playlist* m_lists;
    PlaybackOptions* m_options;
    Preferences* m_preferences;
    std::unique_ptr<HeardStore> m_heardStore;
    HeardMarks* m_heardMarks;
    std::unique_ptr<TagReader> m_tagReader;
    TagCache* m_tags;
    MoveJobs* m_moves;
    Audition* m_audition;
    HeardSong* m_heardSong;
    FileMoves* m_fileMoves;
    std::unique_ptr<ListCommands> m_listCommands;
    ListSaver* m_saver;
    StorageWatch* m_storage;
    clsMusic* m_player = nullptr;
    bool m_listsLoaded = false;
    bool m_closing = false;
};

} // namespace Brindlecue
