/*
 * Drives playback from the intro timer and from the transport buttons. Each timer tick compares
 * the player's position, less the time the switch still takes, with the intro's mark. It calls
 * PlayTheFile once the mark or the file's end is reached, and just before that it opens the
 * upcoming file ahead. The Start/Stop and Pause/Resume handlers read their own button's caption to
 * pick a direction, then set the captions for the next press. The form's IsPlaying flag is shared
 * with the sequencer.
 */
#include "transport.h"

#include "core/apperror.h"
#include "core/applicationtitle.h"
#include "app/form1.h"
#include "core/reportingoperation.h"
#include "core/prompts.h"
#include "core/audition/clsmusic.h"
#include "playback/introclock.h"
#include "playback/introstatus.h"
#include "core/audition/playbacksettings.h"
#include "playback/sequencer.h"
#include "playback/transportcaptions.h"

#include <QFileInfo>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace Brindlecue::Transport {

namespace {

// Positions are read from the sound output's clock; this close to the mark is on it.
constexpr double MarkTolerance = 0.002;
// How long before the mark the next file is opened, so the switch leaves little silence.
constexpr double PrepareAhead = 0.3;

ReportingOperation operation(Form1& form, const char* name) {
    return {form.errorReport(), ReportingOperation::path(QStringLiteral("Form1"), QLatin1String(name))};
}

// Throws when no player exists; callers run this inside an operation step, which reports the
// failure.
clsMusic& player(Form1& form) {
    if (!form.Player) {
        throw AppError(QStringLiteral("The player has not been created."));
    }
    return *form.Player;
}

void tell(Form1& form, const char* text) {
    form.services().prompts.message(applicationTitle(QLatin1String(ProductName)), QString::fromUtf8(text),
                                    Prompts::Icon::None);
}

void setCaption(QPushButton* button, const char* caption) {
    button->setText(QString::fromUtf8(caption));
}

// fromNav is true, so the neighbour is always played even when a selection was being held. The
// captions then show Stop and Pause, because playback is running.
void playNeighbour(Form1& form, const char* name, bool goBack) {
    ReportingOperation op = operation(form, name);
    op.step(100, [&] { form.PlayTheFile(goBack, true); });
    op.step(102, [&] { setCaption(form.PushButton1, TransportCaptions::StopPlaying); });
    op.step(104, [&] { setCaption(form.PushButton4, TransportCaptions::Pause); });
}

} // namespace

void tmrTimer_Timer(Form1& form) {
    // With no player or no file loaded, a tick does nothing.
    if (!form.Player || form.Player->fileName().isEmpty()) {
        return;
    }
    clsMusic& music = *form.Player;
    // A length of 0 also covers a file that is still being opened; only a file the engine reports
    // as unplayable is skipped, and otherwise the next tick tries again.
    if (music.duration() == 0.0) {
        // A file the engine could not open would never end: pass it over, and say so.
        if (!music.isPlayable()) {
            form.playbackNotices.carry(
                QStringLiteral("Could not play \u201c%1\u201d.").arg(QFileInfo(music.fileName()).fileName()));
            // The notice is carried over to the next file, which is started at once.
            form.PlayTheFile(false, false);
        }
        return;
    }
    // With the next file opened ahead, the switch begins early by the time it still takes,
    // so the playing file sounds until its mark.
    const QString next = Sequencer::upcoming(form);
    // For example, with the mark at 30.0 s, the position at 29.5 s and a switch lead of 0.1 s,
    // `left` is 0.4 s. That is above PrepareAhead, so the next file is not opened yet; a later
    // tick reading 0.25 s opens it.
    const double left = IntroStatus::mark(form) - music.Position() - music.switchLead(next);
    // A file that ends before its mark also moves on, so the sequence never stalls at a file's
    // end.
    if (left <= MarkTolerance || music.atEnd()) {
        form.PlayTheFile(false, false);
        return;
    }
    IntroStatus::show(form);
    // While paused, the intro clock is not given the remaining time and no file is prepared.
    if (music.State() == PlayerState::Playing) {
        form.introClock->approach(left, form.tmrTimer->interval());
        if (left < PrepareAhead && !next.isEmpty()) {
            music.prepare(next);
        }
    }
}

void PushButton1_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton1_Click");
    // Any caption other than Stop counts as a start request.
    const bool starting = op.test(
        100, [&] { return form.PushButton1->text() != QLatin1String(TransportCaptions::StopPlaying); });
    if (starting) {
        // A Start caption while IsPlaying is still true only gets a message, so two files are
        // never started.
        if (op.test(102, [&] { return !form.IsPlaying; })) {
            op.step(104, [&] { setCaption(form.PushButton1, TransportCaptions::StopPlaying); });
            op.step(106, [&] { setCaption(form.PushButton4, TransportCaptions::Pause); });
            // The captions are set before the file starts, so that a failure while starting still
            // leaves Stop available.
            op.step(108, [&] { form.PlayTheFile(false, false); });
        } else {
            op.step(110, [&] { tell(form, "Please stop playing first."); });
        }
        return;
    }
    op.step(112, [&] { setCaption(form.PushButton1, TransportCaptions::StartPlaying); });
    op.step(114, [&] { setCaption(form.PushButton4, TransportCaptions::Pause); });
    op.step(116, [&] {
        // Stopped means stopped: no tick may start the next file afterwards.
        form.tmrTimer->stop();
        form.introClock->cancel();
        player(form).StopPlaying();
    });
    // Clearing IsPlaying last lets PlayTheFile's final check keep the timer off if this ran during
    // its pending events.
    op.step(118, [&] { form.IsPlaying = false; });
}

void PushButton4_Click(Form1& form) {
    ReportingOperation op = operation(form, "PushButton4_Click");
    // The Pause caption means the press pauses; any other caption resumes.
    if (op.test(100, [&] { return form.PushButton4->text() == QLatin1String(TransportCaptions::Pause); })) {
        if (op.test(102, [&] { return !form.IsPlaying; })) {
            op.step(104, [&] { tell(form, "Please start playing first."); });
        } else {
            op.step(106, [&] {
                // Cancelling the intro clock stops a timed switch from firing while the player is
                // paused.
                form.introClock->cancel();
                player(form).Pause();
            });
            op.step(108, [&] { setCaption(form.PushButton4, TransportCaptions::Resume); });
        }
        return;
    }
    op.step(110, [&] { setCaption(form.PushButton4, TransportCaptions::Pause); });
    // Resuming plays the open file again; the next tick hands the remaining time to the intro
    // clock again.
    op.step(112, [&] { player(form).Play(); });
}

void PushButton6_Click(Form1& form) {
    playNeighbour(form, "PushButton6_Click", true);
}

void PushButton7_Click(Form1& form) {
    playNeighbour(form, "PushButton7_Click", false);
}

void applyVolume(Form1& form) {
    // With no player yet, the slider's level is applied only when the next file is opened.
    if (form.Player) {
        form.Player->setVolume(PlaybackSettings::VolumeFromSlider(form.Slider1->value()));
    }
}

} // namespace Brindlecue::Transport
