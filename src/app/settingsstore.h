#pragma once
// The per-user settings store: named text values addressed by the application
// name "Tarnwick", the section "Brindlecue" and a key. Kept as an ini file under
// $XDG_CONFIG_HOME. Values are read when needed and written when they change; no
// value is cached here, so two stores on the same file always agree.

#include <QString>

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

    // The stored text, or `defaultValue` when the key is absent. An empty stored text stays empty.
    QString read(const QString& key, const QString& defaultValue) const;
    QString read(const QString& key, int defaultValue) const;
    // Creates or overwrites the value. Throws AppError when the store cannot be written.
    void write(const QString& key, const QString& text);

private:
    QString m_filePath;
};

} // namespace Brindlecue
