/*
 * Owns the file, play and folder list models and rebuilds the play list on a background job from
 * snapshots of the file list, folder list and extensions. A request made while a rebuild runs only
 * sets a flag, and its callback waits for the next rebuild. The result passes through the optional
 * filter before replacing the play list. takeOut and putBack remove a path and restore it at its
 * recorded 1-based positions.
 */
#include "playlist.h"

#include "core/lists/backgroundjobs.h"
#include "core/lists/listcorrelation.h"

#include <algorithm>

namespace Brindlecue {

Playlist::Playlist(BackgroundJobs& jobs, QObject* parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_files(new EntryListModel(this))
    , m_playList(new EntryListModel(this))
    , m_folders(new EntryListModel(this))
    , m_extensions(QLatin1String(ListCorrelation::Extensions)) {}

void Playlist::CorrelateListviewsWrapper(std::function<void()> whenDone) {
    if (whenDone) {
        m_whenNextDone.append(std::move(whenDone));
    }
    if (m_rebuilding) {
        m_requestedAgain = true;
        return;
    }
    startRebuild();
}

void Playlist::startRebuild() {
    // Step 100 (busy) is the job's own; 102 (emptying the play list) happens when the new
    // entries are ready, so the audition never walks a half-built list.
    m_rebuilding = true;
    m_requestedAgain = false;
    // Callbacks queued before this start belong to this rebuild; ones added while it runs wait for
    // the next.
    m_whenThisDone = std::exchange(m_whenNextDone, {});
    m_jobs.start<QStringList>(
        [files = m_files->entries(), folders = m_folders->entries(),
         extensions = m_extensions](WorkProgress& progress, ErrorSink& report) {
            return ListCorrelation::playListOf(files, folders, extensions, report, progress);
        },
        [this](QStringList entries) {
            // The unfiltered result stays in m_found; the filter may answer later through its
            // callback.
            m_found = entries;
            if (m_filter) {
                m_filter(m_found, [this](QStringList kept) { finishRebuild(kept); });
            } else {
                finishRebuild(entries);
            }
        });
}

void Playlist::finishRebuild(const QStringList& entries) {
    m_playList->replaceAll(entries);
    if (!entries.isEmpty()) {
        m_playList->select(1);
    }
    m_rebuilding = false;
    emit rebuilt();
    for (const auto& then : std::exchange(m_whenThisDone, {})) {
        then();
    }
    // A callback above may already have started a rebuild, which also clears m_requestedAgain.
    if (m_requestedAgain && !m_rebuilding) {
        startRebuild();
    }
}

Playlist::Places Playlist::takeOut(const QString& path) {
    Places places{m_files->positionsOf(path), m_playList->positionsOf(path)};
    m_files->removeAll(path);
    const qsizetype current = m_playList->selectedPosition();
    const bool currentGoes = places.playList.contains(current);
    // The current entry's place among those that stay, counted from the entries before it.
    qsizetype before = current;
    for (const qsizetype position : places.playList) {
        if (position <= current) {
            --before;
        }
    }
    m_playList->removeAll(path);
    if (currentGoes && !m_playList->isEmpty()) {
        m_playList->select(before >= 1 ? before : m_playList->count());
    }
    return places;
}

void Playlist::putBack(const QString& path, const Places& places) {
    for (const qsizetype position : places.files) {
        // Positions are clamped to 1 through count+1, so a list that has shrunk since takeOut
        // still takes the path, at its end.
        m_files->insert(std::clamp<qsizetype>(position, 1, m_files->count() + 1), path);
    }
    if (m_playList->find(path) >= 1) {
        return; // a rebuild since has found it again
    }
    for (const qsizetype position : places.playList) {
        m_playList->insert(std::clamp<qsizetype>(position, 1, m_playList->count() + 1), path);
    }
}

} // namespace Brindlecue
