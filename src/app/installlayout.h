#pragma once
// Where an installed Brindlecue finds its files, and the name the desktop knows it by.

#include <QString>

namespace Brindlecue::InstallLayout {

// The name of the .desktop file (without ".desktop") and of the icon.
inline constexpr char DesktopFileName[] = "brindlecue";

// The folder of the program's data files: the installed data folder (share/brindlecue beside
// the program's bin folder) when it exists, else the program's own folder.
QString applicationFolder(const QString& executableFolder);

} // namespace Brindlecue::InstallLayout
