/*
 * Picks the play-list entry to play next and starts it. PlayTheFile checks the list and lets
 * chooseEntry pick an entry, in this order of precedence: a clicked index, random mode, then order
 * mode. It then reads that entry's path, checks the file and hands it to openAndStart, which loads
 * it at the slider's volume, works out the intro end and plays it. upcoming predicts the next file
 * for the intro timer, and it stores a random pick in form.reservedPick that chooseEntry later
 * takes, so the file prepared ahead and the file played agree. Positions count from 1, and a
 * selected position below 1 means nothing is selected.
 */
#include "sequencer.h"

#include "core/apperror.h"
#include "core/applicationtitle.h"
#include "app/form1.h"
#include "core/reportingoperation.h"
#include "core/prompts.h"
#include "core/audition/clsmusic.h"
#include "playback/introstatus.h"
#include "core/audition/playbacksettings.h"
#include "core/audition/sequencerrules.h"
#include "core/lists/entrylistmodel.h"
#include "playlist/entrylistview.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace Brindlecue::Sequencer {

namespace {

// Shows `text` in a message under the product's title, with no icon.
void tell(Form1& form, const char* text) {
    form.services().prompts.message(applicationTitle(QLatin1String(ProductName)), QString::fromUtf8(text),
                                    Prompts::Icon::None);
}

// Steps 106 to 142: selects the entry to play in the play list.
void chooseEntry(Form1& form, ReportingOperation& op, bool goBack) {
    // Entries are chosen in the play list, ListView2, not in the visible file list.
    EntryListModel& list = *form.ListView2;
    // A click in the file list takes precedence over both modes. The play list starts with the
    // file list's entries in the same order, so the clicked file-list position selects the same
    // entry here. The index is cleared so that the next run follows the mode again.
    if (op.test(106, [&] { return form.ClickedIndex != 0; })) {
        op.step(108, [&] { list.select(form.ClickedIndex); });
        op.step(110, [&] { form.ClickedIndex = 0; });
    } else if (op.test(112, [&] { return form.Option1->isChecked(); })) {
        op.step(114, [] {
            // The generator was seeded from the time of day when it was made.
        });
        const auto uniform = form.services().random;
        qsizetype pick = op.value(
            116,
            [&] {
                // A pick that upcoming reserved for this list is used first, so the file opened
                // ahead is the one that plays; only without one is a fresh index drawn.
                const auto reserved = form.reservedPick.take(list);
                return reserved ? *reserved : SequencerRules::RandomIndex(list.count(), uniform);
            },
            qsizetype{1});
        // With a single entry a repeat cannot be avoided, so the redraw only happens when there
        // are two or more.
        if (op.test(118, [&] { return list.count() > 1; })) {
            op.step(122, [&] {
                // For example, with 5 entries and entry 3 selected, a pick of 3 is redrawn from
                // entries 1, 2, 4 and 5, so the same entry never plays twice in a row.
                if (pick == list.selectedPosition()) {
                    pick = SequencerRules::randomOtherThan(list.selectedPosition(), list.count(), uniform);
                }
            });
        }
        op.step(124, [&] { list.select(pick); });
    } else if (op.test(126, [&] { return form.Option2->isChecked(); })) {
        // When KeepSelection is set, order mode plays the selected entry again without moving.
        if (!op.test(128, [&] { return form.KeepSelection; })) {
            const qsizetype current = list.selectedPosition();
            const qsizetype count = list.count();
            // Order mode wraps around at both ends. With 4 entries, going back from 1 selects 4,
            // and going forward from 4 selects 1.
            if (op.test(130, [&] { return goBack; })) {
                if (op.test(132, [&] { return current != 1; })) {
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
    }
}

void openAndStart(Form1& form, ReportingOperation& op, const QString& path) {
    op.step(166, [&] { form.IsPlaying = true; });
    // Without a player, step 168 throws so that the failure is reported through the operation;
    // nothing is loaded or played.
    if (!form.Player) {
        op.step(168, [] { throw AppError(QStringLiteral("The player has not been created.")); });
        return;
    }
    clsMusic& player = *form.Player;
    op.step(168, [&] {
        player.setFileName(path);
        // A new file plays at the slider's level, not at the engine's full level.
        player.setVolume(PlaybackSettings::VolumeFromSlider(form.Slider1->value()));
    });
    op.step(170, [&] { player.setPosition(0.0); });
    // The intro end is worked out from the start position and the text of Text1.
    op.step(172, [&] { form.IntroEnd = SequencerRules::introEnd(player.Position(), form.Text1->text()); });
    // An intro end beyond the file's length is cut back to the file's whole seconds, so the mark
    // can still be reached while the file plays.
    if (op.test(174, [&] { return static_cast<double>(form.IntroEnd) > player.duration(); })) {
        op.step(176, [&] { form.IntroEnd = SequencerRules::wholeSeconds(player.duration()); });
    }
    op.step(178, [&] { player.Play(); });
}

} // namespace

void PlayTheFile(Form1& form, bool goBack, bool fromNav) {
    ReportingOperation op(form.errorReport(),
                          ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("PlayTheFile")));
    EntryListModel& list = *form.ListView2;
    op.step(100, [] {
        // The generator was seeded from the time of day when it was made.
    });
    // An empty play list only gets a message; the selection and the player stay as they were.
    if (op.test(102, [&] { return list.isEmpty(); })) {
        op.step(192, [&] { tell(form, "No files added."); });
        return;
    }
    // Previous, Next and Delete must always move on, so they drop any held selection before the
    // choice is made.
    if (op.test(104, [&] { return fromNav; })) {
        form.KeepSelection = false;
    }
    chooseEntry(form, op, goBack);
    // KeepSelection is cleared after every choice, so it affects one run only.
    op.step(144, [&] { form.KeepSelection = false; });
    const QString path = op.value(
        146,
        [&] {
            // Throwing here reports the missing selection through the operation instead of reading
            // position 0.
            if (list.selectedPosition() < 1) {
                throw AppError(QStringLiteral("No entry of the play list is selected."));
            }
            return list.text(list.selectedPosition());
        },
        QString());
    // Each of the three checks ends the run with a message, before the player is touched.
    if (op.test(148, [&] { return path.isEmpty(); })) {
        op.step(190, [&] { tell(form, "You must open or select a file first."); });
        return;
    }
    if (op.test(150, [&] { return !SequencerRules::isNormalFile(path); })) {
        op.step(188, [&] { tell(form, "File selected does not exists."); });
        return;
    }
    openAndStart(form, op, path);
    // The intro notices start only after the file has been opened and started.
    form.playbackNotices.startIntro();
    // Letting events run here repaints the window, and it may also run a Stop, which the step that
    // starts the timer checks for.
    op.step(180, [] { QCoreApplication::processEvents(); });
    // The played path is looked up in the file list, ListView1; an entry that came from a folder
    // scan is not found there, so nothing scrolls.
    op.step(182, [&] { GoToItem(form, *form.ListView1, path); });
    op.step(184, [] { QCoreApplication::processEvents(); });
    op.step(186, [&] {
        // A Stop that came while the events above ran keeps the timer off.
        if (form.IsPlaying) {
            form.tmrTimer->start();
        }
    });
    IntroStatus::show(form);
    IntroStatus::tellSilentOutputOnce(form);
}

QString upcoming(Form1& form) {
    const EntryListModel& list = *form.ListView2;
    const qsizetype current = list.selectedPosition();
    // A pending click decides the next run, so nothing can be known ahead of it; without a
    // selection there is nothing to follow.
    if (form.ClickedIndex != 0 || current < 1) {
        return {};
    }
    qsizetype next = 0;
    if (form.Option1->isChecked()) {
        // The random pick is drawn only once and then kept, so every tick before the run sees the
        // same file until chooseEntry takes it.
        if (!form.reservedPick.peek(list)) {
            form.reservedPick.reserve(
                list, SequencerRules::randomOtherThan(current, list.count(), form.services().random));
        }
        next = *form.reservedPick.peek(list);
    } else if (form.Option2->isChecked() && !form.KeepSelection) {
        // This uses the same wrap-around as order mode: with 4 entries and entry 4 selected, the
        // next entry is 1.
        next = current < list.count() ? current + 1 : 1;
    } else {
        return {};
    }
    const QString path = list.text(next);
    // Only a file that exists as a normal file is returned, so a missing file is never opened
    // ahead.
    return SequencerRules::isNormalFile(path) ? path : QString();
}

void GoToItem(Form1& form, EntryListModel& list, const QString& path) {
    // While the window is hidden, or the list is empty, nothing is selected or scrolled.
    if (!form.isVisible() || list.isEmpty()) {
        return;
    }
    // The search is a linear scan from the first entry, so with duplicate paths only the first
    // match is shown.
    for (qsizetype i = 1; i <= list.count(); ++i) {
        if (list.text(i) == path) {
            list.select(i);
            // The selection is read back before scrolling, so a select that did not take effect
            // does not scroll.
            if (list.selectedPosition() >= 1) {
                ScrollToItem(form, list.selectedPosition());
            }
            return;
        }
    }
}

// ScrollToItem always works on the file list (ListView1), whatever list GoToItem was given;
// `index` counts from 1, and the model row is `index - 1`.
void ScrollToItem(Form1& form, qsizetype index) {
    EntryListView& view = *form.ListView1View;
    view.scrollTo(form.ListView1->index(static_cast<int>(index - 1), 0), QAbstractItemView::PositionAtTop);
    form.ListView1->select(index);
    view.setFocus();
}

} // namespace Brindlecue::Sequencer
