#pragma once
// Keeps the stored file list and folder list up to date: they are written about a second
// after they change, on a worker thread (a list of 300,000 paths takes a while to write), so
// a crash or a kill loses at most that second; and once more when the window closes.
// Writes are atomic (a complete old or new file, never a half-written one) and never overtake
// each other: an older snapshot is never written over a newer one. A write that failed (a
// full disk) is tried again at retry(). The close waits for its write a few seconds at most:
// a write stuck on a dead network mount never keeps the program from ending.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace Brindlecue {

class Mailbox;
class Playlist;
class ReportingOperation;
class SettingsStore;

class ListSaver : public QObject {
    Q_OBJECT
public:
    ListSaver(Playlist& lists, SettingsStore& settings, QObject* parent = nullptr);
    ~ListSaver() override;

    // From now on changes are written (once the stored lists have been read into the lists).
    void enable();
    // The close's writing of both lists (steps 108 to 126), now; waits for the write (and one
    // under way before it) up to `wait`. False when the lists are not known to be stored.
    bool saveNow(ReportingOperation& op, std::chrono::milliseconds wait = CloseWait);
    // Writes the lists again when the last write failed.
    void retry();
    // A save of the last lists taken and the settings held that may run on any thread, also
    // after the saver is gone (the program is being ended and the GUI thread may not answer);
    // it waits for the write up to the time it is given, and says whether all was stored.
    std::function<bool(std::chrono::milliseconds)> lastSave() const;

    static constexpr int DelayMs = 1000;
    static constexpr std::chrono::milliseconds CloseWait{3000};

signals:
    // A write in the background failed (the store has told why).
    void failed();

private:
    struct Shared;
    void saveLater();
    void writeNewest();

    Playlist& m_lists;
    SettingsStore& m_settings;
    QTimer m_delay;
    bool m_enabled = false;
    bool m_unsaved = false;
    // Background writes not come back yet.
    int m_inFlight = 0;
    // Snapshots taken so far (numbered on this thread).
    quint64 m_taken = 0;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Mailbox> m_mailbox;
};

} // namespace Brindlecue
