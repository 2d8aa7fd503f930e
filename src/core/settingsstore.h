#pragma once
// The per-user settings store: named text values addressed by the application
// name "Tarnwick", the section "Brindlecue" and a key. Values are read when needed
// and written when they change.
//
// The small values live in the section "Brindlecue" of $XDG_CONFIG_HOME/Tarnwick.ini.
// The two lists ("Files", "ListView3") can hold hundreds of thousands of paths, and an
// ini file is rewritten whole on every write: so each list keeps its stored text in a
// file of its own, $XDG_CONFIG_HOME/Tarnwick/Brindlecue/<key>.
//
// Every file is replaced atomically (AtomicFile): a full disk or a read-only folder leaves the
// last complete file in place, never an emptier or partial one. A small value that could not
// be written is held (reads give it) and written with the next write or retry(); a list is
// written again by its owner. Copies of a store share what is held and who is told of
// failures, so a copy on a worker thread is the same store; the store is safe to use from
// any thread.

#include "core/storagefailure.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Brindlecue {

namespace SettingsKeys {
inline constexpr char Files[] = "Files";
inline constexpr char ListView3[] = "ListView3";
inline constexpr char Option1[] = "Option1";
inline constexpr char Option2[] = "Option2";
inline constexpr char VolumeLevel[] = "Volume Level";
inline constexpr char Text1[] = "Text1";
inline constexpr char LastFolder[] = "LastFolder";
inline constexpr char LastFolderDot[] = "LastFolderDot";
inline constexpr char Snapshot[] = "Snapshot";
} // namespace SettingsKeys

class SettingsStore {
public:
    // Told of every write: nothing when it reached the disk, else why not. Called on the
    // thread that wrote.
    using WriteListener = std::function<void(const std::optional<StorageFailure>&)>;

    // The user's own store.
    SettingsStore();
    // A store kept in the given ini file (tests, tools).
    explicit SettingsStore(QString filePath);

    static QString defaultFilePath();
    const QString& filePath() const { return m_filePath; }
    // Where a list key keeps its text; empty for the keys kept in the ini file.
    QString listFilePath(const QString& key) const;
    // Every file the store reads.
    QStringList files() const;

    // The stored text, or `defaultValue` when the key is absent. An empty stored text stays empty.
    // A small value still held (not written yet) is read as it was set.
    QString read(const QString& key, const QString& defaultValue) const;
    QString read(const QString& key, int defaultValue) const;
    // Creates or overwrites the value; true when it is on the disk. When it is not, the stored
    // file is left as it was and the listener is told; a small value is held for the next try.
    bool write(const QString& key, const QString& text);

    // Small values held after a failed write.
    bool hasHeld() const;
    // Writes the held values again; true when none is left held.
    bool retry();

    void setWriteListener(WriteListener listener);

private:
    struct Shared;
    std::optional<StorageFailure> writeHeld();
    void tell(const std::optional<StorageFailure>& outcome) const;

    QString m_filePath;
    std::shared_ptr<Shared> m_shared;
};

} // namespace Brindlecue
