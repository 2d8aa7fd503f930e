/*
 * Decides the entry for each run of the audition and moves the play list's selection to it.
 * choose() goes through the numbered steps by way of ReportingOperation: a waiting click first,
 * then a random pick, then the neighbour in order; it returns the entry's id and text. upcoming()
 * predicts that same choice without moving the selection, and in random mode it stores its draw in
 * m_reservedEntry along with the entry it was drawn for. randomPick() and commit() then use up
 * that reservation, so a file opened ahead is the one the run picks.
 */
#include "sequencer.h"

#include "core/apperror.h"
#include "core/audition/playbackoptions.h"
#include "core/audition/sequencerrules.h"
#include "core/lists/entrylistmodel.h"
#include "core/reportingoperation.h"

namespace Brindlecue {

Sequencer::Sequencer(EntryListModel& playList, const PlaybackOptions& options, Uniform uniform)
    : m_playList(playList)
    , m_options(options)
    , m_uniform(std::move(uniform)) {}

qsizetype Sequencer::randomPick(qsizetype current) {
    const qsizetype count = m_playList.count();
    // The id of the current entry, or 0 when nothing is selected. A reservation counts only when
    // it was drawn for this same entry.
    const quint64 currentEntry = current >= 1 ? m_playList.idAt(current) : 0;
    if (m_reservedEntry != 0 && m_reservedFor == currentEntry) {
        // The reservation is taken and cleared in one step. It is used only while its entry is
        // still in the list and differs from the current one, unless that entry is the only one.
        const qsizetype reserved = m_playList.positionOf(std::exchange(m_reservedEntry, 0));
        if (reserved >= 1 && (count == 1 || reserved != current)) {
            return reserved;
        }
    }
    m_reservedEntry = 0;
    // Otherwise a fresh uniform draw from 1 to count. This draw may equal the current position;
    // step 122 handles that.
    return SequencerRules::RandomIndex(count, m_uniform);
}

// Steps 106 to 142: selects the entry to play in the play list.
void Sequencer::chooseEntry(ReportingOperation& op, bool goBack) {
    EntryListModel& list = m_playList;
    if (op.test(106, [&] { return !ClickedPath.isEmpty(); })) {
        // The clicked file's first entry in the play list becomes current; the file plays even
        // when the play list no longer holds it (step 146 takes the clicked path).
        op.step(108, [&] {
            // A path missing from the play list leaves the selection as it was.
            if (const qsizetype position = list.find(ClickedPath); position >= 1) {
                list.select(position);
            }
        });
        return; // step 110 clears the click once its path is taken
    }
    if (op.test(112, [&] { return m_options.playRandomly(); })) {
        op.step(114, [] {
            // The generator was seeded from the time of day when it was made.
        });
        qsizetype pick = op.value(
            116, [&] { return randomPick(list.selectedPosition()); }, qsizetype{1});
        if (op.test(118, [&] { return list.count() > 1; })) {
            op.step(122, [&] {
                // Example: with 5 entries and the current one at 3, a uniform value of 0.5 gives
                // int(2.5)+1 = 3, so the pick is redrawn until it differs from 3.
                if (pick == list.selectedPosition()) {
                    pick = SequencerRules::randomOtherThan(list.selectedPosition(), list.count(), m_uniform);
                }
            });
        }
        op.step(124, [&] { list.select(pick); });
        return;
    }
    // With neither random nor in-order play, the selection stays put and the current entry plays
    // again.
    if (!op.test(126, [&] { return m_options.playInOrder(); })) {
        return;
    }
    if (op.test(128, [&] { return KeepSelection; })) {
        return;
    }
    const qsizetype current = list.selectedPosition();
    const qsizetype count = list.count();
    if (op.test(130, [&] { return goBack; })) {
        // Going back from the first entry wraps to the last, and going on from the last wraps to
        // the first. For example, with 4 entries, back from 1 selects 4 and on from 4 selects 1.
        if (op.test(132, [&] { return current > 1; })) {
            op.step(134, [&] { list.select(current - 1); });
        } else {
            op.step(136, [&] { list.select(count); });
        }
    } else if (op.test(138, [&] { return current < count; })) {
        op.step(140, [&] { list.select(current + 1); });
    } else {
        op.step(142, [&] { list.select(1); });
    }
}

Sequencer::Pick Sequencer::choose(ReportingOperation& op, bool goBack, bool fromNav) {
    // Navigation clears KeepSelection before choosing, so Next and Previous always move in order
    // mode.
    if (op.test(104, [&] { return fromNav; })) {
        KeepSelection = false;
    }
    chooseEntry(op, goBack);
    op.step(144, [&] { KeepSelection = false; });
    Pick pick;
    op.step(146, [&] {
        // The clicked path is taken and cleared. Its entry id is kept only when the selected entry
        // carries that same text; otherwise it is 0, and the file plays as if from outside the
        // list.
        if (!ClickedPath.isEmpty()) {
            pick.path = std::exchange(ClickedPath, QString());
            const qsizetype selected = m_playList.selectedPosition();
            pick.entry =
                selected >= 1 && m_playList.text(selected) == pick.path ? m_playList.idAt(selected) : 0;
            return;
        }
        const qsizetype selected = m_playList.selectedPosition();
        if (selected < 1) {
            // With no selection and no click, this step throws AppError instead of returning a
            // pick.
            throw AppError(QStringLiteral("No entry of the play list is selected."));
        }
        pick = {m_playList.idAt(selected), m_playList.text(selected)};
    });
    return pick;
}

std::optional<Sequencer::Pick> Sequencer::upcoming() {
    const qsizetype current = m_playList.selectedPosition();
    const qsizetype count = m_playList.count();
    // A waiting click or an empty selection makes the next run's choice unknown ahead.
    if (!ClickedPath.isEmpty() || current < 1) {
        return std::nullopt;
    }
    qsizetype next = 0;
    if (m_options.playRandomly()) {
        const quint64 currentEntry = m_playList.idAt(current);
        // A fresh draw is made only when there is no reservation, when it was drawn for another
        // current entry, or when its entry has left the list. Otherwise repeated calls return the
        // same pick.
        if (m_reservedEntry == 0 || m_reservedFor != currentEntry ||
            m_playList.positionOf(m_reservedEntry) < 1) {
            m_reservedEntry = m_playList.idAt(SequencerRules::randomOtherThan(current, count, m_uniform));
            m_reservedFor = currentEntry;
        }
        next = m_playList.positionOf(m_reservedEntry);
    } else if (m_options.playInOrder()) {
        // This mirrors chooseEntry's forward branch: stay with KeepSelection, else go to the next
        // entry and wrap from the last to 1.
        next = KeepSelection ? current : (current < count ? current + 1 : 1);
    } else {
        next = current;
    }
    return Pick{m_playList.idAt(next), m_playList.text(next)};
}

bool Sequencer::commit(const Pick& pick) {
    // An entry of 0 (a path from outside the list) or a removed entry has no position, so the
    // selection stays as it was.
    const qsizetype position = m_playList.positionOf(pick.entry);
    if (position < 1) {
        return false;
    }
    // The same state a run would leave behind: the reservation is spent and KeepSelection is
    // cleared.
    m_reservedEntry = 0;
    KeepSelection = false;
    m_playList.select(position);
    return true;
}

} // namespace Brindlecue
