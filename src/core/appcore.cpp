/*
 * Builds the program's core objects and runs the load and the close that the window drives. The
 * constructor wires them together by reference and through signals. Job state reaches the status
 * line, and preference changes reach the lists and the player. The first rebuild after the stored
 * lists arrive releases the held command queue and emits ready. Form_Load reads the stored lists
 * in a background job, and m_listsLoaded records their arrival; the saver and the close depend on
 * that flag. Form_QueryUnload runs once, guarded by m_closing.
 */
#include "appcore.h"

#include "core/audition/audition.h"
#include "core/audition/heardsong.h"
#include "core/audition/clsmusic.h"
#include "core/audition/filemoves.h"
#include "core/audition/movejobs.h"
#include "core/audition/playbackoptions.h"
#include "core/audition/playbacksettings.h"
#include "core/commandqueue.h"
#include "core/conversions.h"
#include "core/errorreport.h"
#include "core/heard/heardmarks.h"
#include "core/heard/heardstore.h"
#include "core/audition/tagcache.h"
#include "core/audition/tagreader.h"
#include "core/preferences.h"
#include "core/lists/backgroundjobs.h"
#include "core/lists/listcommands.h"
#include "core/lists/listsaver.h"
#include "core/lists/pathtests.h"
#include "core/lists/playlist.h"
#include "core/lists/playlistpersistence.h"
#include "core/messenger.h"
#include "core/reportingoperation.h"
#include "core/samples/samplefiles.h"
#include "core/settingsstore.h"
#include "core/storagewatch.h"
#include "core/windowsetup.h"

#include <QCoreApplication>
#include <QTimer>

namespace Brindlecue {

namespace {

// The delay in milliseconds of the one-shot start timer armed in step 186.
constexpr int StartTimerMs = 10;

QString loadPath() {
    return ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("Form_Load"));
}

QString closePath() {
    return ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("Form_QueryUnload"));
}

// What the background read hands to its completion callback.
struct StoredLists {
    QStringList files;
    QStringList folders;
    // File-list entries on a drive or share that is not there now.
    qsizetype offline = 0;
};

} // namespace

// Members are built in their declaration order, and later initialisers dereference earlier ones.
// m_heardStore must exist before m_heardMarks, m_tagReader before m_tags, and m_audition before
// m_heardSong and m_fileMoves. Reordering the members in the header would hand a later member an
// empty pointer.
AppCore::AppCore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_messenger(new Messenger(m_services.prompts, this))
    , m_errorReport(new ErrorReport(*m_messenger, this))
    , m_commands(new CommandQueue(*m_messenger, this))
    , m_jobs(new BackgroundJobs(*m_commands, *m_errorReport, this))
    , m_lists(new Playlist(*m_jobs, this))
    , m_options(new PlaybackOptions(m_services.settings, this))
    , m_preferences(new Preferences(m_services.settings, this))
    , m_heardStore(m_services.makeHeardStore())
    , m_heardMarks(new HeardMarks(*m_heardStore, *m_messenger, *m_commands, this))
    , m_tagReader(m_services.makeTagReader())
    , m_tags(new TagCache(*m_tagReader, this))
    , m_moves(new MoveJobs(*m_commands, this))
    , m_audition(
          new Audition({*m_lists, *m_options, *m_preferences, *m_messenger, *m_errorReport, *m_commands,
                        *m_moves, m_services.trash, m_services.random, m_heardMarks, m_tags},
                       this))
    , m_heardSong(new HeardSong(*m_audition, m_tags, this))
    , m_fileMoves(new FileMoves({*m_audition, *m_lists, *m_preferences, *m_messenger, *m_errorReport,
                                 *m_commands, *m_moves, m_services.trash, m_heardMarks},
                                this))
    , m_listCommands(std::make_unique<ListCommands>(ListCommands::Services{
          *m_lists, *m_jobs, *m_messenger, *m_errorReport, m_services.settings, m_services.urlOpener,
          m_services.applicationFolder, [this](const QString& note) { m_audition->carryNote(note); }}))
    , m_saver(new ListSaver(*m_lists, m_services.settings, this))
    , m_storage(new StorageWatch(m_services.settings, *m_messenger, this)) {
    // A storage retry makes the saver attempt its save again.
    connect(m_storage, &StorageWatch::retryDue, m_saver, &ListSaver::retry);
    connect(m_jobs, &BackgroundJobs::busyChanged, this, &AppCore::busyChanged);
    // Each progress report replaces the status text; for example, 12 folders and 340 files give
    // "Scanning folders: 12 scanned, 340 files found".
    connect(m_jobs, &BackgroundJobs::progress, this, [this](qsizetype folders, qsizetype files) {
        m_messenger->status(
            QStringLiteral("Scanning folders: %1 scanned, %2 files found").arg(folders).arg(files));
    });
    // The status line tells of list work from its first moment, and is cleared after it.
    connect(m_jobs, &BackgroundJobs::busyChanged, this, [this](bool busy) {
        const QString& shown = m_messenger->statusText();
        const bool tellsOfWork = shown.startsWith(QLatin1String("Scanning folders")) ||
                                 shown.startsWith(QLatin1String("Reading the stored lists"));
        // A busy start overwrites the status only when it is empty or already tells of list work,
        // so other messages stay. The text chosen depends on whether the lists have arrived. When
        // work ends, only list-work text is cleared, so the offline count message from
        // restoreLists survives.
        if (busy && (shown.isEmpty() || tellsOfWork)) {
            m_messenger->status(m_listsLoaded ? QStringLiteral("Scanning folders\u2026")
                                              : QStringLiteral("Reading the stored lists\u2026"));
        } else if (!busy && tellsOfWork) {
            m_messenger->status(QString());
        }
    });
    // Connected before Form_Load calls m_preferences->restore(), so any signal sent by that
    // restore is received here.
    followPreferences();
    // The user's commands given during start-up run once the first play list is ready.
    connect(m_lists, &Playlist::rebuilt, this, [this] {
        // Only a rebuild after the stored lists are in can release the commands. The isHeld check
        // limits release and ready to a rebuild that finds the queue still held.
        if (m_listsLoaded && m_commands->isHeld()) {
            m_commands->release();
            emit ready();
        }
    });
}

AppCore::~AppCore() {
    // The body runs before the members and QObject children are destroyed, so the jobs are stopped
    // while everything they use still exists.
    m_jobs->stopAll();
}

void AppCore::followPreferences() {
    connect(m_preferences, &Preferences::introChanged, this, [this](const IntroOptions& options) {
        // Intro changes made before step 128 creates the player are not passed on.
        if (m_player != nullptr) {
            m_player->setIntroOptions(options);
        }
    });
    connect(m_preferences, &Preferences::fileTypesChanged, this, [this](const FileTypes& types) {
        m_lists->setExtensions(types.text());
        m_listCommands->setFileTypes(types);
        // Before the lists are loaded, the new extensions are only handed over, with no rebuild.
        if (m_listsLoaded) {
            m_lists->CorrelateListviewsWrapper();
        }
    });
    connect(m_preferences, &Preferences::onlyNotHeardChanged, this, [this](bool only) {
        if (only) {
            // The filter gets the found files and a continuation; the heard marks leave out the
            // heard files and pass the rest to keep.
            m_lists->setFilter([this](const QStringList& found, std::function<void(QStringList)> keep) {
                m_heardMarks->leaveOutHeard(found, std::move(keep));
            });
        } else {
            m_lists->setFilter({});
        }
        if (m_listsLoaded) {
            m_lists->CorrelateListviewsWrapper();
        }
    });
}

void AppCore::forgetHeardMarks() {
    // The found files and the file list's entries are counted once each; for example, a file both
    // found and listed is named once. A rebuild follows only when forget reports a change.
    QStringList shown = m_lists->found();
    shown.append(m_lists->files().entries());
    shown.removeDuplicates();
    if (m_heardMarks->forget(shown)) {
        m_lists->CorrelateListviewsWrapper();
    }
}

bool AppCore::isBusy() const {
    return m_jobs->isBusy();
}

// Uses the same step numbers as the window's start-up, but through WindowSetup and the core's
// models instead of widgets. Because steps 142 to 170 run in the background, step 172 onward runs
// before the lists are in.
void AppCore::Form_Load(WindowSetup& window) {
    ReportingOperation op(*m_errorReport, loadPath());
    SettingsStore& settings = m_services.settings;

    op.step(100, [&] { window.applySkin(); });
    op.step(102, [&] { window.setCaptionAndIcon(); });
    const QString handPointer = m_services.applicationFolder + QStringLiteral("/HAND-M.CUR");
    if (op.test(104, [&] { return PathTests::PathExists(handPointer); })) {
        op.step(106, [&] { window.setCustomPointer(handPointer); });
    }
    const SampleFiles samples(settings, m_services.applicationFolder);
    op.step(108, [&] {
        HomePage::maybeOpen(m_services.random, m_services.urlOpener);
        if (!samples.isRecorded()) {
            samples.RecordSampleList();
        }
    });
    op.step(126, [&] {
        if (!samples.isRecorded()) {
            samples.RecordSampleList();
        }
    });
    op.step(128, [&] {
        // When this step fails, m_player stays null, and step 180 then throws AppError instead of
        // dereferencing it.
        m_player = new clsMusic(m_services.makeEngine(), this);
        m_audition->setPlayer(m_player);
    });
    EntryListModel& files = m_lists->files();
    EntryListModel& folders = m_lists->folders();
    op.step(130, [&] { files.addColumn(QStringLiteral("MP3 File(s)")); });
    op.step(132, [&] { window.setColumnWidth(files, 0, 6500); });
    op.step(134, [&] { folders.addColumn(QStringLiteral("MP3 Folder(s)")); });
    op.step(136, [&] { folders.addColumn(QString()); });
    op.step(138, [&] { window.setColumnWidth(folders, 0, 6800); });
    op.step(140, [&] { window.setColumnWidth(folders, 1, 1); });

    restoreLists(); // steps 142 to 170, in the background

    op.step(172, [&] {
        const double value =
            Conversions::strictNumber(settings.read(QLatin1String(SettingsKeys::Option1), 1));
        m_options->setPlayRandomly(value == 1);
    });
    op.step(174, [&] {
        const double value =
            Conversions::strictNumber(settings.read(QLatin1String(SettingsKeys::Option2), 0));
        m_options->setPlayInOrder(value == 1);
    });
    op.step(176, [&] {
        const double stored =
            Conversions::leadingNumber(settings.read(QLatin1String(SettingsKeys::VolumeLevel), 50));
        // The stored text, 50 when absent, is read as a number and rounded with the bounds 0 and
        // 100.
        m_options->restoreVolume(Conversions::roundHalfEven(stored, 0, 100));
    });
    // [178] The volume frame's caption follows the volume.
    op.step(180, [&] {
        if (m_player == nullptr) {
            throw AppError(QStringLiteral("The player has not been created."));
        }
        m_player->setVolume(PlaybackSettings::VolumeFromSlider(m_options->volume()));
    });
    op.step(184, [&] { m_audition->sequencer().KeepSelection = true; });
    op.step(186, [&] {
        // A single shot takes the place of a repeating timer; if the close began within the 10 ms,
        // it emits nothing, so no hot keys are set up during a close.
        QTimer::singleShot(StartTimerMs, this, [this] {
            if (!m_closing) {
                emit startTimerFired();
            }
        });
    });
    // [188] The start timer's interval is the 10 ms above.
    op.step(190, [&] {
        m_options->setIntroText(settings.read(QLatin1String(SettingsKeys::Text1), QStringLiteral("10")));
    });
    // The choices of the options dialog, kept under keys of their own.
    m_preferences->restore();
}

// The command queue is held first, so commands given meanwhile wait for the release in the rebuilt
// handler. The init-capture copies the SettingsStore, so the job reads through its own store on
// the same file. The job's failures go to the ErrorSink it is given.
void AppCore::restoreLists() {
    // The user's commands wait until the lists are in and the play list is built.
    m_commands->hold();
    m_jobs->start<StoredLists>(
        [store = m_services.settings](WorkProgress&, ErrorSink& report) {
            ReportingOperation op(report, loadPath());
            StoredLists stored;
            stored.files = PlaylistPersistence::restoreFiles(op, store, &stored.offline);
            stored.folders = PlaylistPersistence::restoreFolders(op, store);
            return stored;
        },
        [this](StoredLists stored) {
            // A close during the read has already saved without these lists, so the result is
            // dropped.
            if (m_closing) {
                return;
            }
            ReportingOperation op(*m_errorReport, loadPath());
            // Added in one go: a list of 300,000 entries is not announced to the view row by row.
            op.step(154, [&] { m_lists->files().addAll(stored.files); });
            op.step(166, [&] { m_lists->folders().addAll(stored.folders); });
            // Set before the rebuild at 170, so the rebuilt handler sees the lists as loaded and
            // releases the held commands.
            m_listsLoaded = true;
            m_saver->enable();
            // For example, 3 offline entries give "3 of the file list's entries are on a drive or
            // share that is not there now: …".
            if (stored.offline > 0) {
                m_messenger->status(
                    QStringLiteral("%1 of the file list's entries are on a drive or share that is not "
                                   "there now: they are kept, and left out of the play list until it is "
                                   "back.")
                        .arg(stored.offline));
            }
            op.step(170, [&] { m_lists->CorrelateListviewsWrapper(); });
        });
}

void AppCore::Form_QueryUnload() {
    // A second call returns at once, so the stop, the save and the quit happen only once.
    if (m_closing) {
        return;
    }
    m_closing = true;
    m_storage->setClosing();
    ReportingOperation op(*m_errorReport, closePath());
    op.step(100, [&] {
        if (m_player != nullptr && m_player->State() != PlayerState::Stopped) {
            m_player->StopPlaying();
        }
        m_audition->close();
    });
    // A file move under way ends first (a few seconds at most), so the lists saved name each
    // file where it is.
    m_moves->finish();
    op.step(102, [&] {
        // The start timer checks for the close; the hot keys are not set up any more.
    });
    // [104] and [106]: no event pass; nothing runs inside the close.
    if (m_listsLoaded) {
        m_saver->saveNow(op);
    } else {
        // lastSave() returns a function, which is called at once with CloseWait to write the
        // settings still held.
        m_saver->lastSave()(ListSaver::CloseWait); // the settings held; the lists stay as stored
    }
    // [128] and [130]: no event pass.
    m_commands->close();
    m_jobs->stopAll();
    op.step(134, [] {
        // Queued, so it ends the event loop also when it is not running yet or runs a box.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
}

void AppCore::saveLists() {
    // As in the close, nothing is written before the stored lists have been read.
    if (!m_listsLoaded) {
        return;
    }
    ReportingOperation op(*m_errorReport, closePath());
    m_saver->saveNow(op);
}

std::function<bool(std::chrono::milliseconds)> AppCore::lastSave() const {
    return m_saver->lastSave();
}

} // namespace Brindlecue
