#pragma once
// The name the desktop knows Brindlecue by. (Where it finds its data files: applicationfolder.h.)

namespace Brindlecue::InstallLayout {

// The name of the .desktop file (without ".desktop") and of the icon.
inline constexpr char DesktopFileName[] = "brindlecue";

} // namespace Brindlecue::InstallLayout
