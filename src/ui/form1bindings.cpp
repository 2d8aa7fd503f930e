// How the window shows the core and hands the user's actions to it.

#include "ui/form1.h"

#include "core/appcore.h"
#include "core/apperror.h"
#include "core/audition/audition.h"
#include "core/audition/filemoves.h"
#include "core/audition/heardsong.h"
#include "core/preferences.h"
#include "ui/optionsdialog.h"
#include "core/audition/playbackoptions.h"
#include "core/audition/playbacksettings.h"
#include "core/commandqueue.h"
#include "core/lists/listcommands.h"
#include "core/lists/playlist.h"
#include "core/messenger.h"
#include "core/reportingoperation.h"
#include "core/errorreport.h"
#include "core/samples/helpmessage.h"
#include "ui/entrylistview.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace Brindlecue {

namespace {

// showTransportState swaps between each pair: Start/Stop by whether the audition is Stopped,
// Pause/Resume by whether it is Paused.
constexpr char StartPlaying[] = "Start Playing (Ctrl+Shift+X)";
constexpr char StopPlaying[] = "Stop Playing (Ctrl+Shift+X)";
constexpr char Pause[] = "Pause (Ctrl+Shift+C)";
constexpr char Resume[] = "Resume (Ctrl+Shift+C)";

// Sets an option button; an exclusive group never lets its checked button go, so that is
// lifted for a moment to clear one.
void showChecked(QRadioButton* option, bool checked) {
    if (option->isChecked() == checked) {
        return;
    }
    // The blocker keeps toggled from firing, so showing the core's order is not sent back to the
    // core through bindOptions' handlers as a new choice.
    const QSignalBlocker blocker(option);
    QButtonGroup* group = option->group();
    // Exclusivity comes back at once; left off, a later click could leave both option buttons
    // checked.
    group->setExclusive(false);
    option->setChecked(checked);
    group->setExclusive(true);
}

} // namespace

// The body is moved into the core's command queue, which decides how it runs; every button handler
// below goes through here.
void Form1::command(std::function<void()> body) {
    m_core.commands().run(std::move(body));
}

// Unlike command, the body runs on the spot, and catch (...) takes every exception type, so a bad
// option value from a keystroke or a slider move never escapes the Qt slot.
void Form1::change(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        // A failure that comes again at every keystroke: one box, then the status line. (A
        // settings file that cannot be written is no failure here: the store holds the value and
        // tells of it once.)
        m_core.messenger().problem(QStringLiteral("option"), currentFailureDescription());
    }
}

// The audition is captured by reference in each slot, so it must outlive these connections. The
// final showTransportState paints the captions once, because stateChanged reports only later
// changes.
void Form1::bindTransport() {
    Audition& audition = m_core.audition();
    connect(PushButton1, &QPushButton::clicked, this,
            [this, &audition] { command([&] { audition.PushButton1_Click(); }); });
    connect(PushButton4, &QPushButton::clicked, this,
            [this, &audition] { command([&] { audition.PushButton4_Click(); }); });
    connect(PushButton6, &QPushButton::clicked, this,
            [this, &audition] { command([&] { audition.PushButton6_Click(); }); });
    connect(PushButton7, &QPushButton::clicked, this,
            [this, &audition] { command([&] { audition.PushButton7_Click(); }); });
    connect(PushButton8, &QPushButton::clicked, this,
            [this, &audition] { command([&] { audition.PushButton8_Click(); }); });
    connect(&audition, &Audition::stateChanged, this, &Form1::showTransportState);
    connect(&audition, &Audition::showInFileList, this, &Form1::showInFileList);
    connect(&m_core.messenger(), &Messenger::statusChanged, this, &Form1::showStatus);
    connect(&m_core, &AppCore::busyChanged, this, &Form1::showPointer);
    connect(PushButton9, &QPushButton::clicked, this, [this] {
        command([this] {
            // The help button's work runs as one reporting step, given 100, under a path naming
            // Form1 and PushButton9_Click.
            ReportingOperation op(
                m_core.errorReport(),
                ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("PushButton9_Click")));
            op.step(100, [this] { HelpMessage::show(m_core.messenger()); });
        });
    });
    showTransportState();
}

void Form1::showTransportState() {
    const Audition::State state = m_core.audition().state();
    // For example, with the state Paused, PushButton1 reads "Stop Playing" and PushButton4 reads
    // "Resume".
    PushButton1->setText(QLatin1String(state == Audition::State::Stopped ? StartPlaying : StopPlaying));
    PushButton4->setText(QLatin1String(state == Audition::State::Paused ? Resume : Pause));
}

void Form1::bindOptions() {
    PlaybackOptions& options = m_core.options();
    // Only the button turning on sends a change. The one turning off also fires toggled(false) and
    // is ignored, so moving from Option2 to Option1 makes a single setPlayRandomly(true) call.
    connect(Option1, &QRadioButton::toggled, this, [this, &options](bool checked) {
        if (checked) {
            change([&] { options.setPlayRandomly(true); });
        }
    });
    connect(Option2, &QRadioButton::toggled, this, [this, &options](bool checked) {
        if (checked) {
            change([&] { options.setPlayInOrder(true); });
        }
    });
    // showOrder reads both flags again, so the buttons follow the core whichever side changed the
    // order.
    connect(&options, &PlaybackOptions::orderChanged, this, &Form1::showOrder);

    // Every keystroke calls setIntroText. The echo below writes back only when the texts differ,
    // so the user's own typing is not reset and setText does not fire textChanged back into the
    // core.
    connect(Text1, &QLineEdit::textChanged, this,
            [this, &options](const QString& text) { change([&] { options.setIntroText(text); }); });
    connect(&options, &PlaybackOptions::introTextChanged, this, [this](const QString& text) {
        if (Text1->text() != text) {
            Text1->setText(text);
        }
    });

    // Each slider move sets the volume at once. showVolume moves the slider only under a signal
    // blocker, so a volume set by the core does not return as a new setVolume call.
    connect(Slider1, &QSlider::valueChanged, this,
            [this, &options](int position) { change([&] { options.setVolume(position); }); });
    connect(&options, &PlaybackOptions::volumeChanged, this, &Form1::showVolume);
}

void Form1::showOrder() {
    showChecked(Option1, m_core.options().playRandomly());
    showChecked(Option2, m_core.options().playInOrder());
}

void Form1::showVolume(int position) {
    if (Slider1->value() != position) {
        const QSignalBlocker blocker(Slider1);
        Slider1->setValue(position);
    }
    // The frame's caption is set on every change, including the user's own drags, where the slider
    // is already in place.
    Frame3->setTitle(PlaybackSettings::volumeCaption(position));
}

void Form1::bindLists() {
    ListCommands& lists = m_core.listCommands();
    // Each button is paired with a ListCommands member function; the pointer is copied into both
    // lambdas while lists is captured by reference. A PushButton2 click thus runs
    // lists.PushButton2_Click() through command.
    const auto listCommand = [this, &lists](QPushButton* button, void (ListCommands::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, &lists, handler] { command([&lists, handler] { (lists.*handler)(); }); });
    };
    listCommand(PushButton2, &ListCommands::PushButton2_Click);
    listCommand(PushButton3, &ListCommands::PushButton3_Click);
    listCommand(PushButton5, &ListCommands::PushButton5_Click);
    listCommand(PushButton10, &ListCommands::PushButton10_Click);
    listCommand(PushButton11, &ListCommands::PushButton11_Click);
    listCommand(PushButton15, &ListCommands::PushButton15_Click);
    listCommand(PushButton21, &ListCommands::PushButton21_Click);
}

void Form1::showInFileList(qsizetype position) {
    // Shows the file that plays: its entry comes to the top of the file list. The keyboard focus
    // stays where the user put it (a number being typed as an intro length is not cut off).
    if (!isVisible() || position < 1) {
        return;
    }
    ListView1->scrollTo(ListView1->model()->index(static_cast<int>(position - 1), 0),
                        QAbstractItemView::PositionAtTop);
}

} // namespace Brindlecue

namespace Brindlecue {

void Form1::bindMoreCommands() {
    // The heard song is shown now and again on each change signal.
    connect(&m_core.heardSong(), &HeardSong::changed, this, &Form1::showHeardSong);
    showHeardSong();
    FileMoves& moves = m_core.fileMoves();
    const Preferences& preferences = m_core.preferences();
    // The tooltips name each hot key in the platform's native text. They are built again on
    // hotKeysChanged, so keys changed in the options show at once.
    const auto showKeys = [this, &preferences] {
        PlayOnButton->setToolTip(
            QStringLiteral("Play the file heard past its intro to its end; again: back to intros (%1)")
                .arg(
                    QKeySequence::fromString(preferences.playOnHotKey()).toString(QKeySequence::NativeText)));
        KeepButton->setToolTip(
            QStringLiteral("Move the file heard into the keep folder and play the next (%1)")
                .arg(QKeySequence::fromString(preferences.keepHotKey()).toString(QKeySequence::NativeText)));
        UndoButton->setToolTip(
            QStringLiteral("Bring back the last file moved to the trash or the keep folder (%1)")
                .arg(QKeySequence::fromString(preferences.undoHotKey()).toString(QKeySequence::NativeText)));
    };
    showKeys();
    connect(&preferences, &Preferences::hotKeysChanged, this, showKeys);
    Audition& audition = m_core.audition();
    connect(PlayOnButton, &QPushButton::clicked, this,
            [this, &audition] { command([&audition] { audition.PlayOn_Click(); }); });
    connect(KeepButton, &QPushButton::clicked, this, [this, &moves] { command([&moves] { moves.keep(); }); });
    connect(UndoButton, &QPushButton::clicked, this, [this, &moves] { command([&moves] { moves.undo(); }); });
    // Undo is enabled only while the undoable count is positive; it is set once here because
    // undoableChanged reports only later changes.
    UndoButton->setEnabled(moves.undoable() > 0);
    connect(&moves, &FileMoves::undoableChanged, this,
            [this](qsizetype count) { UndoButton->setEnabled(count > 0); });
    OptionsButton->setToolTip(QStringLiteral("Intro options, the keep folder, file types, heard files"));
    connect(OptionsButton, &QPushButton::clicked, this, [this] {
        // The dialog is made on the first click, with this window as its parent, and then kept.
        // Later clicks refresh it from the core, then show, raise and activate it, so an open
        // dialog hidden behind comes to the front.
        if (m_optionsDialog == nullptr) {
            m_optionsDialog = new OptionsDialog(m_core, this);
        }
        m_optionsDialog->refresh();
        m_optionsDialog->show();
        m_optionsDialog->raise();
        m_optionsDialog->activateWindow();
    });
}

} // namespace Brindlecue
