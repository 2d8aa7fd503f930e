#pragma once
// Finds the program's application folder: the folder whose files (the samples, the skin,
// the pointers, the icon) the program uses when they are present. A built program keeps them
// beside itself; an installed one keeps them in its data folder (share/brindlecue).

#include <QString>

namespace Brindlecue::ApplicationFolder {

// The executable's folder when it holds the program's files, else the installed data folder
// that belongs to it when that exists, else the executable's folder.
QString locate(const QString& executableFolder);

} // namespace Brindlecue::ApplicationFolder
