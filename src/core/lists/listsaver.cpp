#include "listsaver.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include "core/lists/entrylistmodel.h"
#include "core/lists/listformats.h"
#include "core/lists/playlist.h"
#include "core/mailbox.h"
#include "core/reportingoperation.h"
#include "core/settingsstore.h"

namespace Brindlecue {

namespace {

struct Snapshot {
    quint64 number = 0;
    QString files;
    QString folders;
};

} // namespace

// What the writes share across threads: one write at a time, the newest snapshot written, and
// the newest one taken (for a save from another thread).
struct ListSaver::Shared {
    std::mutex writing;
    quint64 written = 0;
    std::mutex taking;
    Snapshot latest;

    void take(const Snapshot& snapshot) {
        const std::lock_guard lock(taking);
        latest = snapshot;
    }
    Snapshot newest() {
        const std::lock_guard lock(taking);
        return latest;
    }
    // Writes `snapshot` unless a newer one is written already; false when it could not be.
    bool write(SettingsStore store, const Snapshot& snapshot) {
        const std::lock_guard lock(writing);
        if (written >= snapshot.number) {
            return true;
        }
        if (store.write(QLatin1String(SettingsKeys::Files), snapshot.files) &&
            store.write(QLatin1String(SettingsKeys::ListView3), snapshot.folders)) {
            written = snapshot.number;
            return true;
        }
        return false;
    }
};

namespace {

// Runs `write` on a thread of its own and waits for it up to `wait`: true when it ended in
// time and succeeded.
bool runWaiting(std::function<bool()> write, std::chrono::milliseconds wait) {
    struct Outcome {
        std::mutex mutex;
        std::condition_variable ended;
        std::optional<bool> stored;
    };
    auto outcome = std::make_shared<Outcome>();
    runInBackground([outcome, write = std::move(write)] {
        const bool stored = write();
        const std::lock_guard lock(outcome->mutex);
        outcome->stored = stored;
        outcome->ended.notify_all();
    });
    std::unique_lock lock(outcome->mutex);
    outcome->ended.wait_for(lock, wait, [&] { return outcome->stored.has_value(); });
    return outcome->stored.value_or(false);
}

} // namespace

ListSaver::ListSaver(Playlist& lists, SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_lists(lists)
    , m_settings(settings)
    , m_shared(std::make_shared<Shared>())
    , m_mailbox(std::make_shared<Mailbox>(this)) {
    m_delay.setSingleShot(true);
    m_delay.setInterval(DelayMs);
    connect(&m_delay, &QTimer::timeout, this, &ListSaver::saveLater);
    for (EntryListModel* list : {&lists.files(), &lists.folders()}) {
        connect(list, &EntryListModel::edited, this, [this] {
            if (m_enabled) {
                m_delay.start();
            }
        });
    }
}

ListSaver::~ListSaver() {
    m_mailbox->close();
}

void ListSaver::enable() {
    m_enabled = true;
}

void ListSaver::retry() {
    // The lists have not changed since the newest snapshot (a change would be waiting in the
    // delay): that one is written again, not joined anew. Never a second write beside one
    // that has not come back (it may hang on a stalled mount).
    if (m_enabled && m_unsaved && !m_delay.isActive() && m_inFlight == 0) {
        writeNewest();
    }
}

void ListSaver::saveLater() {
    m_shared->take({++m_taken, ListFormats::joinFiles(m_lists.files().entries()),
                    ListFormats::joinFolders(m_lists.folders().entries())});
    writeNewest();
}

void ListSaver::writeNewest() {
    m_unsaved = true;
    ++m_inFlight;
    runInBackground([shared = m_shared, mailbox = m_mailbox, store = m_settings, this] {
        const Snapshot snapshot = shared->newest();
        const bool stored = shared->write(store, snapshot);
        mailbox->post([this, stored, number = snapshot.number] {
            --m_inFlight;
            if (number == m_taken) {
                m_unsaved = !stored;
            }
            if (!stored) {
                emit failed();
            }
        });
    });
}

bool ListSaver::saveNow(ReportingOperation& op, std::chrono::milliseconds wait) {
    m_delay.stop();
    Snapshot snapshot{++m_taken, {}, {}};
    op.step(108, [&] { snapshot.files.clear(); });
    op.step(110, [&] { snapshot.files = ListFormats::joinFiles(m_lists.files().entries()); });
    op.step(118, [&] { snapshot.folders.clear(); });
    op.step(120, [&] { snapshot.folders = ListFormats::joinFolders(m_lists.folders().entries()); });
    m_shared->take(snapshot);
    // [116] and [126]: written on a thread of their own, waited for a while; the settings still
    // held from a failed write are tried once more with them.
    m_unsaved = !lastSave()(wait);
    return !m_unsaved;
}

std::function<bool(std::chrono::milliseconds)> ListSaver::lastSave() const {
    return [shared = m_shared, store = m_settings](std::chrono::milliseconds wait) {
        return runWaiting(
            [shared, store]() mutable {
                // The lists first: the settings may wait for a write that never ends.
                const bool lists = shared->write(store, shared->newest());
                return store.retry() && lists;
            },
            wait);
    };
}

} // namespace Brindlecue
