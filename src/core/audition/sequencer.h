#pragma once
// Which entry of the play list plays next: the entry a click on the file list asked for,
// a random one, the next or the previous in order, or the current one again. The current
// entry is the play list's selected entry (kept by the list across edits); a rebuild makes
// the first entry current.
//
// upcoming() tells, while an intro plays, which entry the next run will choose when the
// intro ends by itself, so the player can open it ahead and let it follow without a gap; in
// random mode it draws that pick now and keeps it for the run (the pick is just as uniform,
// only drawn earlier).

#include <QString>

#include <functional>
#include <optional>

namespace Brindlecue {

class EntryListModel;
class PlaybackOptions;
class ReportingOperation;

class Sequencer {
public:
    using Uniform = std::function<double()>;
    struct Pick {
        quint64 entry = 0; // the play list entry's id; 0 for a path played from outside the list
        QString path;
    };

    Sequencer(EntryListModel& playList, const PlaybackOptions& options, Uniform uniform);

    // When true, the next run in order mode plays the current entry instead of moving on.
    bool KeepSelection = false;
    // The file-list entry clicked last, waiting to be played by the next run (empty: none).
    QString ClickedPath;

    // Steps 104 to 146 of a run: selects the entry to play and returns what to play (an empty
    // path when nothing is selected). `op` reports the failures of the steps.
    Pick choose(ReportingOperation& op, bool goBack, bool fromNav);
    // What a run with neither goBack nor fromNav would choose now, when that is known ahead.
    std::optional<Pick> upcoming();
    // A pick of upcoming() has started playing: it becomes the current entry, as a run would
    // have made it. False when its entry has left the play list meanwhile.
    bool commit(const Pick& pick);

private:
    void chooseEntry(ReportingOperation& op, bool goBack);
    qsizetype randomPick(qsizetype current);

    EntryListModel& m_playList;
    const PlaybackOptions& m_options;
    Uniform m_uniform;
    // A random pick drawn ahead: the entry it names and the current entry it was drawn for.
    quint64 m_reservedEntry = 0;
    quint64 m_reservedFor = 0;
};

} // namespace Brindlecue
