#pragma once
// The commands that fill and empty the file list and the folder list: each button's
// handler, run as a reporting operation, ending with the rebuild of the play list.

#include <QString>

namespace Brindlecue {

class Form1;

namespace PlaylistCommands {

// The folder dialog of every command: titled "Please select folder:", opened on
// `startFolder`; the chosen folder, or the empty string on Cancel.
QString BrowseForFolder(Form1& form, const QString& startFolder);

void PushButton5_Click(Form1& form);  // "Add MP3 File(s)"
void PushButton2_Click(Form1& form);  // "Add All MP3 File(s) In Folder"
void PushButton15_Click(Form1& form); // "Add Folder(s)"
void PushButton21_Click(Form1& form); // "Add All Subfolders In Folder"
void PushButton11_Click(Form1& form); // "Clear List" of the file list
void PushButton10_Click(Form1& form); // "Clear List" of the folder list
void PushButton3_Click(Form1& form);  // "Load Sample/Example Files"

} // namespace PlaylistCommands
} // namespace Brindlecue
