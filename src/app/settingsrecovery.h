#pragma once
// Keeps a damaged settings file from being overwritten. A settings file that cannot
// be read back would be rewritten from scratch by the next write, losing all it held;
// so at start-up such a file is moved aside under a new name before anything is written.

#include <QString>

#include <optional>

namespace Brindlecue {

class SettingsRecovery {
public:
    // If the file at `filePath` exists and cannot be read (format or access error),
    // renames it to "<file>.damaged-<date>-<time>" and returns the message that tells
    // the user where it was kept. Returns nothing when the file is fine or absent.
    static std::optional<QString> setAsideIfDamaged(const QString& filePath);
};

} // namespace Brindlecue
