#include "listsaver.h"

#include "core/apperror.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/listformats.h"
#include "core/lists/playlist.h"
#include "core/lists/playlistpersistence.h"
#include "core/mailbox.h"
#include "core/settingsstore.h"

#include <mutex>

namespace Brindlecue {

// What the writes share across threads: one write at a time, and the newest snapshot written.
struct ListSaver::Shared {
    std::mutex writing;
    quint64 written = 0;
};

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

void ListSaver::saveLater() {
    const quint64 snapshot = ++m_taken;
    runInBackground([shared = m_shared, mailbox = m_mailbox, store = m_settings, snapshot,
                     files = m_lists.files().entries(), folders = m_lists.folders().entries(),
                     this]() mutable {
        QString why;
        {
            const std::lock_guard lock(shared->writing);
            if (shared->written >= snapshot) {
                return; // a newer snapshot is written already
            }
            try {
                store.write(QLatin1String(SettingsKeys::Files), ListFormats::joinFiles(files));
                store.write(QLatin1String(SettingsKeys::ListView3), ListFormats::joinFolders(folders));
                shared->written = snapshot;
            } catch (const AppError& error) {
                why = error.description();
            }
        }
        if (!why.isEmpty()) {
            mailbox->post([this, why] { emit failed(why); });
        }
    });
}

void ListSaver::saveNow(ReportingOperation& op) {
    m_delay.stop();
    const quint64 snapshot = ++m_taken;
    const std::lock_guard lock(m_shared->writing);
    PlaylistPersistence::saveFiles(op, m_settings, m_lists.files());
    PlaylistPersistence::saveFolders(op, m_settings, m_lists.folders());
    m_shared->written = snapshot;
}

} // namespace Brindlecue
