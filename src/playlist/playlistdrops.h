#pragma once
// Files and folders dropped from a file manager onto the file list or the folder list.
// Only local files are taken: a drag that offers anything else (web addresses, text) is
// refused while it is still over the list.

#include <QStringList>

#include <optional>

class QMimeData;

namespace Brindlecue {

class Form1;

namespace PlaylistDrops {

// The local paths a drag carries, in order; nothing when it carries anything else.
std::optional<QStringList> droppedPaths(const QMimeData* data);

// Onto the file list: each dropped file as it is, and every file (of any type) of each
// dropped folder tree, folder by folder; then the play list is rebuilt.
void ListView1_OLEDragDrop(Form1& form, const QStringList& paths);
// Onto the folder list: each dropped folder as a folder entry; files are ignored. Then
// the play list is rebuilt.
void ListView3_OLEDragDrop(Form1& form, const QStringList& paths);

} // namespace PlaylistDrops
} // namespace Brindlecue
