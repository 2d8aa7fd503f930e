#pragma once
// Puts a file the user wants to keep into the keep folder, moved or copied, under its own name
// or, when that name is taken there, a numbered one ("Song (2).mp3", "Song (3).mp3"): nothing
// in the keep folder is ever overwritten. Across file systems the file is copied to a hidden
// name in the keep folder first, checked (the whole of it copied, and the original unchanged
// meanwhile: device, inode, size, modification and change times), given its final name, the
// keep folder written to the disk, and only then the original removed; whatever fails, the
// original stays where it was and no part-copy is left. A part-copy left by a program that was
// killed is removed by the next copy into that folder.
//
// Blocks until the file is in place (a copy across file systems takes as long as the copy):
// run it on a worker thread. Holds no state besides the folder, so any thread may call it.

#include "core/files/fileidentity.h"

#include <QString>

#include <atomic>
#include <functional>

namespace Brindlecue {

class KeepMover {
public:
    enum class Mode { Move, Copy };

    struct Outcome {
        // Where the file now is in the keep folder; empty when it was not kept.
        QString keptAt;
        // Why the file was not kept, in words for the user; empty when it was.
        QString why;
        // The kept file, to put back exactly that file.
        FileIdentity identity = {};
        // The file lay in the keep folder already: nothing was moved or copied.
        bool alreadyThere = false;
        bool kept() const { return why.isEmpty(); }
    };
    // What a caller may do while a copy runs: ask it to stop (it then removes its part-copy and
    // leaves the original), and hear how far it got (bytes copied of the whole), after each block.
    struct Control {
        std::atomic<bool> stop{false};
        std::function<void(qint64 copied, qint64 size)> progress;
    };

    explicit KeepMover(QString keepFolder);

    const QString& keepFolder() const { return m_folder; }
    // Moves (or copies) the file at `path` into the keep folder. A file that is already in the
    // keep folder stays as it is (alreadyThere).
    Outcome keep(const QString& path, Mode mode = Mode::Move, Control* control = nullptr) const;
    // Moves a kept file back to where it was (undo): only the file `identity` that keep() put
    // at `keptAt`, unchanged, under its old name only, never over something that now stands
    // there. Blocks like keep().
    static Outcome putBack(const QString& keptAt, const FileIdentity& identity, const QString& originalPath,
                           Control* control = nullptr);

private:
    QString m_folder;
};

} // namespace Brindlecue
