#pragma once
// The per-user settings store: named text values addressed by the application
// name "Tarnwick", the section "Brindlecue" and a key. Values are read when needed
// and written when they change; nothing is cached, so two stores on the same files
// always agree.
//
// The small values live in the section "Brindlecue" of $XDG_CONFIG_HOME/Tarnwick.ini.
// The two lists ("Files", "ListView3") can hold hundreds of thousands of paths, and an
// ini file is rewritten whole on every write: so each list keeps its stored text in a
// file of its own, $XDG_CONFIG_HOME/Tarnwick/Brindlecue/<key>, written atomically, and
// moving the volume slider does not rewrite megabytes of paths.

#include <QString>
#include <QStringList>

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
    QString read(const QString& key, const QString& defaultValue) const;
    QString read(const QString& key, int defaultValue) const;
    // Creates or overwrites the value. Throws AppError when the store cannot be written.
    void write(const QString& key, const QString& text);

private:
    QString m_filePath;
};

} // namespace Brindlecue
