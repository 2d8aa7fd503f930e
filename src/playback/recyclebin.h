#pragma once
// Discarding the playing file: it goes to the desktop's trash (restorable from the file
// manager), its entries leave the file list, and the next intro starts. Nothing here
// ever deletes a file permanently.

#include <QString>

namespace Brindlecue {

class Form1;
class Trash;

namespace RecycleBin {

// Mode 1 moves the file to the trash without asking. Other modes are refused (they
// would delete for good). Empty on success, otherwise why the file stayed where it is.
QString SendToRecycleBin(Trash& trash, const QString& path, int mode);

// "Delete Playing MP3 File To Recycling Bin".
void PushButton8_Click(Form1& form);

} // namespace RecycleBin
} // namespace Brindlecue
