#include "audition.h"

#include "core/apperror.h"
#include "core/audition/clsmusic.h"
#include "core/audition/introstatus.h"
#include "core/audition/movejobs.h"
#include "core/audition/playbackoptions.h"
#include "core/audition/playbacksettings.h"
#include "core/audition/recyclebin.h"
#include "core/audition/sequencerrules.h"
#include "core/audition/tagcache.h"
#include "core/heard/heardmarks.h"
#include "core/preferences.h"
#include "core/commandqueue.h"
#include "core/lists/playlist.h"
#include "core/messenger.h"
#include "core/reportingoperation.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace Brindlecue {

namespace {

constexpr int StatusIntervalMs = 250;

ReportingOperation operation(ErrorSink& report, const char* name) {
    return {report, ReportingOperation::path(QStringLiteral("Form1"), QLatin1String(name))};
}

} // namespace

Audition::Audition(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_sequencer(m_services.lists.playList(), m_services.options, m_services.random) {
    m_statusTimer.setInterval(StatusIntervalMs);
    connect(&m_statusTimer, &QTimer::timeout, this, &Audition::showStatus);
    // What comes next may change with the lists, the order and the intro length.
    connect(&m_services.lists, &Playlist::rebuilt, this, &Audition::queueFollower);
    if (m_services.tags != nullptr) {
        connect(m_services.tags, &TagCache::tagsKnown, this, [this](const QString& path) {
            if (path == heardPath()) {
                showStatus();
            }
        });
    }
    connect(&m_services.options, &PlaybackOptions::orderChanged, this, &Audition::queueFollower);
    connect(&m_services.options, &PlaybackOptions::introTextChanged, this, [this] {
        if (const QString& problem = m_services.options.introProblem(); !problem.isEmpty()) {
            m_services.messenger.status(problem);
            if (m_state != State::Stopped) {
                m_carriedNote = problem; // shown with the next intro too
            }
        }
        queueFollower();
    });
    connect(&m_services.options, &PlaybackOptions::volumeChanged, this, [this](int position) {
        if (m_player != nullptr) {
            m_player->setVolume(PlaybackSettings::VolumeFromSlider(position));
        }
    });
}

Audition::~Audition() = default;

void Audition::setPlayer(clsMusic* player) {
    m_player = player;
    if (player == nullptr) {
        return;
    }
    player->setIntroOptions(m_services.preferences.intro());
    // The player's news is handled as commands: never inside another command or a box.
    connect(player, &clsMusic::introStarted, this,
            [this](quint64 id, const QString& path, const MediaFacts& facts) {
                m_services.commands.runInternal([this, id, path, facts] { introStarted(id, path, facts); });
            });
    connect(player, &clsMusic::introFailed, this,
            [this](quint64 id, const QString& path, MediaEngine::Failure failure, const QString& why) {
                m_services.commands.runInternal(
                    [this, id, path, failure, why] { introFailed(id, path, failure, why); });
            });
    connect(player, &clsMusic::introEnded, this,
            [this](quint64 id) { m_services.commands.runInternal([this, id] { introEnded(id); }); });
    connect(player, &clsMusic::overviewReady, this, [this](quint64 id) {
        m_services.commands.runInternal([this, id] {
            if (id == heardIntro()) {
                emit overviewKnown();
            }
        });
    });
    // Said on the status line (it stays there while the audition goes on silently).
    connect(player, &clsMusic::soundOutputLost, this, [this](const QString& why) {
        m_noOutput = QStringLiteral("No sound output: %1.").arg(why);
        m_services.messenger.status(m_noOutput);
        showStatus();
    });
    connect(player, &clsMusic::soundOutputBack, this, [this] {
        m_noOutput.clear();
        showStatus();
    });
}

clsMusic& Audition::requirePlayer() {
    if (m_player == nullptr) {
        throw AppError(QStringLiteral("The player has not been created."));
    }
    return *m_player;
}

void Audition::setState(State state) {
    if (state == State::Stopped) {
        m_statusTimer.stop();
    } else if (!m_statusTimer.isActive()) {
        m_statusTimer.start();
    }
    if (state != m_state) {
        m_state = state;
        emit stateChanged(state);
        showStatus(); // the status line says what is true now
    }
}

quint64 Audition::heardIntro() const {
    return m_player != nullptr ? m_player->heardIntro() : 0;
}

QString Audition::heardPath() const {
    return m_player != nullptr ? m_player->heardFile() : QString();
}

double Audition::introMark() const {
    const double end = m_heardFacts.startOffset + m_heardLength;
    return m_heardFacts.duration > 0.0 ? std::min(end, m_heardFacts.duration) : end;
}

void Audition::close() {
    m_closed = true;
    m_statusTimer.stop();
    if (m_player != nullptr) {
        m_player->clearFollower();
        m_player->StopPlaying();
    }
    m_opening = {};
    m_following = {};
}

// --- the transport commands ---

void Audition::PushButton1_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton1_Click");
    const bool starting = op.test(100, [&] { return m_state == State::Stopped; });
    if (starting) {
        if (op.test(102, [&] { return !IsPlaying(); })) {
            // [104] and [106]: the buttons' captions follow the state.
            op.step(108, [&] { runSequencer(false, false, RunReason::Command); });
        } else {
            op.step(110, [&] { m_services.messenger.tell(QStringLiteral("Please stop playing first.")); });
        }
        return;
    }
    // [112] and [114]: the captions follow the state.
    op.step(116, [&] {
        // Stopped means stopped: no intro still opening starts afterwards, none follows.
        m_opening = {};
        dropFollower();
        requirePlayer().StopPlaying();
    });
    op.step(118, [&] { setState(State::Stopped); });
}

void Audition::PushButton4_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton4_Click");
    if (op.test(100, [&] { return m_state != State::Paused; })) {
        if (op.test(102, [&] { return !IsPlaying(); })) {
            op.step(104, [&] { m_services.messenger.tell(QStringLiteral("Please start playing first.")); });
        } else {
            op.step(106, [&] { requirePlayer().Pause(); });
            op.step(108, [&] { setState(State::Paused); });
        }
        return;
    }
    op.step(110, [&] { setState(State::Playing); });
    op.step(112, [&] { requirePlayer().Play(); });
}

void Audition::PushButton6_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton6_Click");
    op.step(100, [&] { runSequencer(true, true, RunReason::Command); });
    // [102] and [104]: the captions follow the state.
}

void Audition::PushButton7_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton7_Click");
    op.step(100, [&] { runSequencer(false, true, RunReason::Command); });
    // [102] and [104]: the captions follow the state.
}

void Audition::PlayOn_Click() {
    ReportingOperation op = operation(m_services.report, "PlayOn_Click");
    if (op.test(100, [&] { return m_state == State::Stopped || heardIntro() == 0; })) {
        op.step(102, [&] { m_services.messenger.tell(QStringLiteral("Please start playing first.")); });
        return;
    }
    op.step(104, [&] { setPlayingOn(!m_playingOn); });
}

void Audition::setPlayingOn(bool on) {
    if (on == m_playingOn) {
        return;
    }
    m_playingOn = on;
    m_heardPlayedOn = m_heardPlayedOn || on;
    // To the file's end; or back to the intro's own end, which the player makes at once when
    // it is behind.
    requirePlayer().setIntroLength(on ? std::nullopt : std::optional<double>(m_heardLength));
    showStatus();
    emit playingOnChanged();
}

void Audition::seekBy(double offset) {
    if (m_player == nullptr || heardIntro() == 0 || m_state == State::Stopped) {
        return;
    }
    const double to = std::max(0.0, m_player->Position() + offset);
    const double duration = m_player->duration();
    if (duration > 0.0 && to >= duration) {
        PushButton7_Click(); // past its end: the next intro
        return;
    }
    moveTo(to);
}

void Audition::setPosition(const QString& path, double seconds) {
    if (m_player == nullptr || heardIntro() == 0 || m_state == State::Stopped || path != heardPath() ||
        seconds < 0.0 || (m_player->duration() > 0.0 && seconds > m_player->duration())) {
        return; // meant for a file no longer heard, or a place it does not have
    }
    moveTo(seconds);
}

void Audition::moveTo(double seconds) {
    setPlayingOn(true);
    m_player->setPosition(seconds);
    showStatus();
    emit seeked(seconds);
}

void Audition::fileListClicked(qsizetype position) {
    const EntryListModel& files = m_services.lists.files();
    if (files.isEmpty() || position < 1 || position > files.count()) {
        return;
    }
    const QString clicked = files.text(position);
    m_sequencer.KeepSelection = true;
    m_sequencer.ClickedPath = clicked;
    // A click on the entry that plays stops it (start/stop); a click on another entry plays that
    // one, also while something plays or is paused.
    const QString underWay = m_opening.id != 0 ? m_opening.pick.path : heardPath();
    if (m_state != State::Stopped && clicked != underWay) {
        ReportingOperation op = operation(m_services.report, "PushButton1_Click");
        op.step(108, [&] { runSequencer(false, false, RunReason::Command); });
        return;
    }
    PushButton1_Click();
}

bool Audition::isListed(const QString& path) const {
    if (m_services.lists.files().find(path) >= 1) {
        return true;
    }
    // Folder entries end with "/".
    const QStringList& folders = m_services.lists.folders().entries();
    return std::any_of(folders.begin(), folders.end(),
                       [&path](const QString& folder) { return path.startsWith(folder); });
}

Audition::Target Audition::pressTarget(const QString& tooSoonText) {
    if (m_deleting) {
        return {}; // a move is under way
    }
    if (m_opening.id != 0) {
        tooSoon(tooSoonText); // the next intro is still opening: not meant for it
        return {};
    }
    const QString heard = heardIntro() != 0 ? heardPath() : QString();
    if (!heard.isEmpty() && m_state == State::Playing) {
        // Timed from when the intro became audible, not from when this thread learnt of it.
        if (m_heardAtMs != 0 && QDeadlineTimer::current().deadline() - m_heardAtMs < DeleteGuardMs) {
            tooSoon(tooSoonText);
            return {};
        }
        return {heard, true};
    }
    // Nothing sounds: the file-list entry the user chose (since the last intro began), else the
    // file paused or stopped in, as long as it is still listed. Never a file that has left the
    // lists and is not sounding.
    const EntryListModel& files = m_services.lists.files();
    if (files.selectedBy() == EntryListModel::SelectedBy::User && files.selectedPosition() >= 1) {
        const QString chosen = files.text(files.selectedPosition());
        return {chosen, chosen == heard};
    }
    if (!heard.isEmpty() && isListed(heard)) {
        return {heard, true};
    }
    return {};
}

void Audition::tooSoon(const QString& text) {
    // Stays on the status line with the intro (the line is rewritten four times a second), and
    // comes as a notification after a hot key.
    m_heardNote = text;
    m_services.messenger.note(text);
    showStatus();
}

bool Audition::letGo(const Target& target, bool releaseFile) {
    const bool counted = target.heard && (leaveHeard(false) || m_heardCounted);
    dropFollower();
    if (releaseFile && (target.heard || (m_player != nullptr && m_player->heardFile() == target.path))) {
        requirePlayer().Release();
    }
    m_deleting = true;
    return counted;
}

void Audition::moveFinished(bool playNext) {
    m_deleting = false;
    if (m_closed || !playNext) {
        return;
    }
    if (m_services.lists.playList().isEmpty()) {
        // The last file was moved away: the audition rests, with no box to answer.
        if (m_player != nullptr) {
            m_player->StopPlaying();
        }
        setState(State::Stopped);
        m_services.messenger.status(QStringLiteral("Nothing is left to play: the play list is empty."));
        return;
    }
    runSequencer(false, true, RunReason::Command);
}

void Audition::PushButton8_Click() {
    ReportingOperation op = operation(m_services.report, "PushButton8_Click");
    Target target;
    op.step(100, [&] {
        target =
            pressTarget(QStringLiteral("The intro had only just begun: nothing was moved to the trash."));
    });
    if (target.path.isEmpty()) {
        return;
    }
    op.step(102, [&] {
        // The player lets go of the file before it moves.
        const bool counted = letGo(target);
        m_services.moves.start<Trash::Moved>(
            [trash = m_services.trash, target](MoveJobs::Control&) -> Trash::Moved {
                const QFileInfo file(target.path);
                if (file.isFile()) {
                    return RecycleBin::SendToRecycleBin(*trash, target.path,
                                                        RecycleBin::ToTrashWithoutAsking);
                }
                return {file.exists()
                            ? QStringLiteral("It is a folder, not a file; only files are moved to the trash.")
                            : QStringLiteral("It no longer exists."),
                        {}};
            },
            [this, target, counted](const Trash::Moved& moved) { trashDone(target, counted, moved); });
    });
}

void Audition::trashDone(const Target& target, bool counted, const Trash::Moved& moved) {
    if (m_closed) {
        // The program is closing: the lists it saves name the file where it is now.
        m_deleting = false;
        if (moved.why.isEmpty()) {
            m_services.lists.takeOut(target.path);
        }
        return;
    }
    ReportingOperation op = operation(m_services.report, "PushButton8_Click");
    op.step(104, [&] {
        if (moved.why.isEmpty()) {
            // It leaves the file list and the play list at once (Undo puts it back).
            const Playlist::Places places = m_services.lists.takeOut(target.path);
            emit trashed(moved.item, places, counted);
            return;
        }
        m_services.messenger.tell(
            QStringLiteral("\u201c%1\u201d could not be moved to the trash and was left where it is:\n%2")
                .arg(target.path, moved.why),
            Prompts::Icon::Warning);
    });
    // The audition goes on with the next intro; a file that was not heard and did not move
    // (an entry naming a folder, say) starts nothing.
    op.step(106, [&] { moveFinished(moved.why.isEmpty() || target.heard); });
    // [108] and [110]: the captions follow the state.
}

bool Audition::leaveHeard(bool reachedItsEnd) {
    if (m_services.heardMarks == nullptr || m_heardRecord.isEmpty() || m_heardLeft) {
        return false;
    }
    m_heardLeft = true;
    const double heardFor =
        reachedItsEnd || m_player == nullptr ? 0.0 : m_player->Position() - m_heardFacts.startOffset;
    // A file played on was listened to on purpose: it counts as heard.
    m_heardCounted = m_services.heardMarks->played(m_heardRecord, heardFor, reachedItsEnd || m_heardPlayedOn);
    return m_heardCounted;
}

// --- the sequencer ---

bool Audition::PlayTheFile(bool goBack, bool fromNav) {
    return runSequencer(goBack, fromNav, RunReason::Command);
}

bool Audition::runSequencer(bool goBack, bool fromNav, RunReason reason) {
    ReportingOperation op = operation(m_services.report, "PlayTheFile");
    const EntryListModel& list = m_services.lists.playList();
    op.step(100, [] {
        // The generator was seeded from the time of day when it was made.
    });
    if (op.test(102, [&] { return list.isEmpty(); })) {
        op.step(192, [&] { m_services.messenger.tell(QStringLiteral("No files added.")); });
        settleAfterMessage();
        return false;
    }
    const bool clicked = !m_sequencer.ClickedPath.isEmpty();
    const Sequencer::Pick pick = m_sequencer.choose(op, goBack, fromNav);
    if (op.test(148, [&] { return pick.path.isEmpty(); })) {
        op.step(190,
                [&] { m_services.messenger.tell(QStringLiteral("You must open or select a file first.")); });
        settleAfterMessage();
        return false;
    }
    // [150] Whether a file exists at the path is asked where it is opened, off this thread; a
    // missing file is told when the answer comes (step 188).
    op.step(166, [&] { setState(State::Playing); });
    // The intro heard until now is left: by its end, or by the user.
    leaveHeard(reason == RunReason::IntroEnded);
    const double length = introLength(op);
    op.step(168, [&] {
        dropFollower();
        m_opening = {requirePlayer().startIntro(pick.path, length), pick, length, reason, goBack, clicked};
    });
    // [170] The intro starts at the beginning of the file and [178] plays as soon as it is open;
    // [174] and [176]: a file shorter than its intro plays whole. [180] to [186] follow when it
    // sounds (introStarted); nothing lets other events run inside this run.
    return true;
}

double Audition::introLength(ReportingOperation& op) {
    // A text in the box that is no usable number never ends an intro: the last good one does
    // (the status line says so, once).
    op.step(172, [&] { m_introEnd = m_services.options.introSeconds(); });
    return static_cast<double>(m_introEnd);
}

void Audition::settleAfterMessage() {
    // A run that ended with a message leaves the state as the player is.
    if (m_opening.id != 0) {
        return;
    }
    const PlayerState playerState =
        m_player != nullptr && heardIntro() != 0 ? m_player->State() : PlayerState::Stopped;
    setState(playerState == PlayerState::Playing  ? State::Playing
             : playerState == PlayerState::Paused ? State::Paused
                                                  : State::Stopped);
}

// --- what the player tells ---

void Audition::introStarted(quint64 id, const QString& path, const MediaFacts& facts) {
    if (m_closed) {
        return;
    }
    if (id != 0 && id == m_opening.id) {
        const Opening opening = std::exchange(m_opening, {});
        m_heardLength = opening.length;
        if (m_state == State::Stopped) {
            requirePlayer().StopPlaying(); // stopped while it opened
            return;
        }
        if (m_state == State::Paused) {
            requirePlayer().Pause(); // paused while it opened
        }
        heardBegan(path, facts, std::exchange(m_carriedNote, {}));
        return;
    }
    if (id != 0 && id == m_following.id) {
        const Following following = std::exchange(m_following, {});
        leaveHeard(true); // the intro before it played to its end
        m_sequencer.commit(following.pick);
        m_heardLength = following.length;
        heardBegan(path, facts, std::exchange(m_carriedNote, {}));
    }
}

void Audition::heardBegan(const QString& path, const MediaFacts& facts, const QString& note) {
    m_heardAtMs = facts.heardAtMs != 0 ? facts.heardAtMs : QDeadlineTimer::current().deadline();
    m_heardRecord = path;
    m_heardLeft = false;
    m_heardCounted = false;
    m_heardPlayedOn = false;
    m_playingOn = false;
    if (m_services.tags != nullptr) {
        m_services.tags->request(path);
    }
    m_heardFacts = facts;
    m_heardNote = note;
    m_failuresInARow = 0;
    GoToItem(path);
    showStatus();
    emit heardChanged();
    queueFollower();
}

void Audition::introFailed(quint64 id, const QString& path, MediaEngine::Failure failure,
                           const QString& why) {
    if (m_closed) {
        return;
    }
    if (id != 0 && id == m_following.id) {
        // Its turn came and it could not play: it is passed over (its turn is spent, so a file
        // that never opens is not waited for twice), said with the next intro.
        followerFailed(std::exchange(m_following, {}), failure);
        return;
    }
    if (id == 0 || id != m_opening.id) {
        return;
    }
    const Opening opening = std::exchange(m_opening, {});
    ++m_failuresInARow;
    const QString name = QFileInfo(path).fileName();
    if (failure == MediaEngine::Failure::Missing) {
        // [188] A file that no longer exists is said once, on the status line (never a box per
        // encounter), and leaves the play list.
        ReportingOperation op = operation(m_services.report, "PlayTheFile");
        op.step(188, [&] {
            m_carriedNote =
                dropFromPlayList(opening)
                    ? QStringLiteral("\u201c%1\u201d cannot be found: it was taken off the play list.")
                          .arg(name)
                    : QStringLiteral("\u201c%1\u201d cannot be found (is its drive there?).").arg(name);
        });
    } else {
        m_carriedNote = QStringLiteral("Could not play \u201c%1\u201d.").arg(name);
        Q_UNUSED(why)
    }
    m_services.messenger.status(m_carriedNote);
    moveOnAfterFailure(opening);
}

void Audition::followerFailed(const Following& failed, MediaEngine::Failure failure) {
    const QString name = QFileInfo(failed.pick.path).fileName();
    if (failure == MediaEngine::Failure::Missing) {
        ReportingOperation op = operation(m_services.report, "PlayTheFile");
        op.step(188, [&] {
            m_carriedNote =
                dropFromPlayList({0, failed.pick, failed.length, RunReason::IntroEnded, false, false})
                    ? QStringLiteral("\u201c%1\u201d cannot be found: it was taken off the play list.")
                          .arg(name)
                    : QStringLiteral("\u201c%1\u201d cannot be found (is its drive there?).").arg(name);
        });
    } else {
        m_carriedNote = QStringLiteral("Could not play \u201c%1\u201d.").arg(name);
        // Its place is where the audition stands now: the next run goes on after it.
        if (m_services.lists.playList().positionOf(failed.pick.entry) >= 1) {
            m_sequencer.commit(failed.pick);
        }
    }
    m_services.messenger.status(m_carriedNote);
}

bool Audition::dropFromPlayList(const Opening& failed) {
    EntryListModel& list = m_services.lists.playList();
    const qsizetype position = list.positionOf(failed.pick.entry);
    if (position < 1) {
        return false;
    }
    const bool wasCurrent = list.selectedPosition() == position;
    list.remove(position);
    if (!wasCurrent || list.isEmpty()) {
        return true;
    }
    // The entry before the one that went stays current, so the next run goes on to the one
    // that followed it (going back: the one that followed stays current).
    if (failed.goBack) {
        list.select(std::min(position, list.count()));
    } else {
        list.select(position > 1 ? position - 1 : list.count());
    }
    return true;
}

void Audition::moveOnAfterFailure(const Opening& failed) {
    if (m_state != State::Playing) {
        return;
    }
    if (failed.clicked) {
        // The user asked for this very file: an intro still sounding goes on; with none, the
        // audition rests until the user moves on.
        const bool heardStillPlays =
            heardIntro() != 0 && m_player->State() == PlayerState::Playing && !m_player->atEnd();
        if (!heardStillPlays) {
            settleAfterMessage();
        }
        return;
    }
    if (m_services.lists.playList().isEmpty() ||
        m_failuresInARow >= std::max<qsizetype>(1, m_services.lists.playList().count())) {
        m_services.messenger.status(QStringLiteral("None of the files of the play list could be played."));
        m_carriedNote.clear();
        settleAfterMessage();
        return;
    }
    // The audition goes on past the file, the same way, from the event loop.
    const bool goBack = failed.goBack;
    QTimer::singleShot(0, this, [this, goBack] {
        m_services.commands.runInternal([this, goBack] {
            if (!m_closed && m_state == State::Playing && m_opening.id == 0) {
                runSequencer(goBack, goBack, RunReason::IntroEnded);
            }
        });
    });
}

void Audition::introEnded(quint64 id) {
    if (m_closed || id == 0 || id != heardIntro() || m_state != State::Playing || m_opening.id != 0) {
        return;
    }
    runSequencer(false, false, RunReason::IntroEnded);
}

void Audition::queueFollower() {
    if (m_closed || m_player == nullptr || m_state == State::Stopped || heardIntro() == 0 ||
        m_opening.id != 0) {
        dropFollower();
        return;
    }
    const std::optional<Sequencer::Pick> pick = m_sequencer.upcoming();
    if (!pick) {
        dropFollower();
        return;
    }
    const double length = m_services.options.introSeconds();
    if (m_following.id != 0 && m_following.pick.entry == pick->entry && m_following.pick.path == pick->path &&
        m_following.length == length) {
        return;
    }
    if (const quint64 id = m_player->followWith(pick->path, length); id != 0) {
        m_following = {id, *pick, length};
    }
    // Else too late: the follower named before is on its way to the ear and stays the one
    // that follows (its introStarted makes it the heard one).
}

void Audition::dropFollower() {
    if (m_following.id != 0 && m_player != nullptr && !m_player->clearFollower()) {
        return; // too late: it sounds next, and is taken as heard when it does
    }
    m_following = {};
}

// --- showing what plays ---

void Audition::GoToItem(const QString& path) {
    EntryListModel& files = m_services.lists.files();
    const qsizetype position = files.find(path);
    if (position < 1) {
        // A file that came from the folder list has no entry in the file list; an entry the user
        // chose before is no longer the choice a press acts on.
        if (files.selectedPosition() >= 1) {
            files.select(files.selectedPosition(), EntryListModel::SelectedBy::Program);
        }
        return;
    }
    files.select(position);
    emit showInFileList(position);
}

void Audition::showStatus() {
    if (m_player == nullptr || heardIntro() == 0) {
        if (m_state == State::Stopped && m_opening.id == 0 && !m_services.messenger.statusText().isEmpty() &&
            m_services.messenger.statusText().contains(QStringLiteral(" s left"))) {
            m_services.messenger.status(QStringLiteral("Stopped"));
        }
        return;
    }
    const double end = m_playingOn && m_heardFacts.duration > 0.0 ? m_heardFacts.duration : introMark();
    const double left = std::max(0.0, end - m_player->Position());
    QString note = m_heardNote;
    if (!m_noOutput.isEmpty()) {
        note = note.isEmpty() ? m_noOutput : m_noOutput + QLatin1Char(' ') + note;
    }
    const EntryListModel& list = m_services.lists.playList();
    const IntroStatus::Shown shown = m_state == State::Playing  ? IntroStatus::Shown::Playing
                                     : m_state == State::Paused ? IntroStatus::Shown::Paused
                                                                : IntroStatus::Shown::Stopped;
    // What the file says it is (artist and title), else its name.
    QString name = QFileInfo(heardPath()).fileName();
    if (m_services.tags != nullptr) {
        if (const auto tags = m_services.tags->tags(heardPath())) {
            if (const QString heading = TagCache::heading(*tags); !heading.isEmpty()) {
                name = heading;
            }
        }
    }
    m_services.messenger.status(IntroStatus::text(name, list.selectedPosition(), list.count(),
                                                  static_cast<int>(std::ceil(left)), note, shown,
                                                  m_heardFacts.note, m_playingOn));
}

} // namespace Brindlecue
