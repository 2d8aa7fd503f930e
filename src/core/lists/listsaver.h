#pragma once
// Keeps the stored file list and folder list up to date: they are written about a second
// after they change, on a worker thread (a list of 300,000 paths takes a while to write), so
// a crash or a kill loses at most that second; and once more, at once, when the window closes.
// Writes are atomic (a complete old or new file, never a half-written one) and never overtake
// each other: an older snapshot is never written over a newer one.

#include <QObject>
#include <QString>
#include <QTimer>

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
    // The close's writing of both lists (steps 108 to 126), now; waits for a write under way.
    void saveNow(ReportingOperation& op);

    static constexpr int DelayMs = 1000;

signals:
    // A write failed; `why` names the list and the reason.
    void failed(const QString& why);

private:
    struct Shared;
    void saveLater();

    Playlist& m_lists;
    SettingsStore& m_settings;
    QTimer m_delay;
    bool m_enabled = false;
    // Snapshots taken so far (numbered on this thread).
    quint64 m_taken = 0;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Mailbox> m_mailbox;
};

} // namespace Brindlecue
