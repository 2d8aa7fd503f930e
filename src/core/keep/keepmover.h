#pragma once
// Puts a file the user wants to keep into the keep folder, moved or copied, under its own name
// or, when that name is taken there, a numbered one ("Song (2).mp3", "Song (3).mp3"): nothing
// in the keep folder is ever overwritten. Across file systems the file is copied to a hidden
// name in the keep folder first, checked, given its final name, and only then removed from
// where it was; whatever fails, the original stays where it was and no part-copy is left.
//
// Blocks until the file is in place (a copy across file systems takes as long as the copy):
// run it on a worker thread. Holds no state besides the folder, so any thread may call it.

#include <QString>

namespace Brindlecue {

class KeepMover {
public:
    enum class Mode { Move, Copy };

    struct Outcome {
        // Where the file now is in the keep folder; empty when it was not kept.
        QString keptAt;
        // Why the file was not kept, in words for the user; empty when it was.
        QString why;
        bool kept() const { return why.isEmpty(); }
    };

    explicit KeepMover(QString keepFolder);

    const QString& keepFolder() const { return m_folder; }
    // Moves (or copies) the file at `path` into the keep folder. A file that is already in the
    // keep folder stays as it is and its path is given back.
    Outcome keep(const QString& path, Mode mode = Mode::Move) const;
    // Moves a kept file back to where it was (undo): under its old name only, never over
    // something that now stands there. Blocks like keep().
    static Outcome putBack(const QString& keptAt, const QString& originalPath);

private:
    QString m_folder;
};

} // namespace Brindlecue
