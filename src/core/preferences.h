#pragma once
// The choices beyond the designed window, set in the options dialog and kept as settings of
// their own (the designed settings keep their keys): how intros are cut (start point, fades,
// level matching), where kept files go and whether they are copied, which file types the
// lists take, whether only files not heard yet are played, and the hot keys of Keep, Undo and
// Play on.
// Each change is stored at once and announced.

#include "core/audition/introoptions.h"
#include "core/lists/filetypes.h"

#include <QObject>
#include <QString>

namespace Brindlecue {

class SettingsStore;

namespace PreferenceKeys {
inline constexpr char IntroStart[] = "Intro start";
inline constexpr char IntroStartSeconds[] = "Intro start seconds";
inline constexpr char IntroStartPercent[] = "Intro start percent";
inline constexpr char IntroFade[] = "Intro fade";
inline constexpr char LevelMatching[] = "Level matching";
inline constexpr char KeepFolder[] = "Keep folder";
inline constexpr char KeepByCopying[] = "Keep by copying";
inline constexpr char FileTypes[] = "File types";
inline constexpr char OnlyNotHeard[] = "Only not heard";
inline constexpr char KeepHotKey[] = "Keep hot key";
inline constexpr char UndoHotKey[] = "Undo hot key";
inline constexpr char PlayOnHotKey[] = "Play on hot key";
} // namespace PreferenceKeys

class Preferences : public QObject {
    Q_OBJECT
public:
    explicit Preferences(SettingsStore& settings, QObject* parent = nullptr);

    // Reads every choice from the store (start-up); a stored value that cannot be read gives
    // the default.
    void restore();

    const IntroOptions& intro() const { return m_intro; }
    void setIntro(const IntroOptions& options);

    const QString& keepFolder() const { return m_keepFolder; }
    void setKeepFolder(const QString& folder);
    bool keepByCopying() const { return m_keepByCopying; }
    void setKeepByCopying(bool copy);

    const FileTypes& fileTypes() const { return m_fileTypes; }
    // Takes the types when the text names only types the program plays; else says why (and
    // nothing changes).
    QString setFileTypes(const QString& text);

    bool onlyNotHeard() const { return m_onlyNotHeard; }
    void setOnlyNotHeard(bool only);

    // Key combinations in portable text ("Ctrl+Shift+K").
    const QString& keepHotKey() const { return m_keepHotKey; }
    const QString& undoHotKey() const { return m_undoHotKey; }
    const QString& playOnHotKey() const { return m_playOnHotKey; }
    void setKeepHotKey(const QString& keys);
    void setUndoHotKey(const QString& keys);
    void setPlayOnHotKey(const QString& keys);

signals:
    void introChanged(const Brindlecue::IntroOptions& options);
    void keepChanged();
    void fileTypesChanged(const Brindlecue::FileTypes& types);
    void onlyNotHeardChanged(bool only);
    void hotKeysChanged();

private:
    void store(const char* key, const QString& value);

    SettingsStore& m_settings;
    IntroOptions m_intro;
    QString m_keepFolder;
    bool m_keepByCopying = false;
    FileTypes m_fileTypes;
    bool m_onlyNotHeard = false;
    QString m_keepHotKey;
    QString m_undoHotKey;
    QString m_playOnHotKey;
};

} // namespace Brindlecue
