#pragma once
// Keeps a damaged settings file from being overwritten. A settings file that cannot
// be read back would be rewritten from scratch by the next write, losing all it held;
// so at start-up such a file is moved aside under a new name before anything is written.

#include <QString>

#include <optional>

namespace Brindlecue {

class SettingsStore;

class SettingsRecovery {
public:
    // Each file of the store that exists and cannot be read back (format or access
    // error) is renamed to "<file>.damaged-<date>-<time>". Returns the message that
    // tells the user where they were kept, or nothing when every file is fine or absent.
    static std::optional<QString> setAsideDamaged(const SettingsStore& store);
    // The same for one file; `iniFormat` says whether it must also parse as an ini file.
    static std::optional<QString> setAsideIfDamaged(const QString& filePath, bool iniFormat = true);
    // A free name to keep a damaged file under: "<file>.damaged-<date>-<time>", numbered
    // when that is taken. Also for the program's other files kept aside.
    static QString asideName(const QString& filePath);
};

} // namespace Brindlecue
