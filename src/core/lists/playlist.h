#pragma once
// The program's three lists: the file list (single files the user added), the folder list
// (folders whose files are all played) and the hidden play list that the audition walks,
// and the rebuild that keeps the play list in step with the other two.
//
// The rebuild (CorrelateListviewsWrapper) works on a snapshot of both lists on a worker
// thread. The play list keeps its entries until the new ones are ready, then takes them all
// at once with its first entry current. A rebuild asked for while one runs is carried out
// once more right after it, so the play list always ends up matching the lists as they are.

#include "core/lists/entrylistmodel.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace Brindlecue {

class BackgroundJobs;

class Playlist : public QObject {
    Q_OBJECT
public:
    explicit Playlist(BackgroundJobs& jobs, QObject* parent = nullptr);

    EntryListModel& files() { return *m_files; }
    EntryListModel& playList() { return *m_playList; }
    EntryListModel& folders() { return *m_folders; }
    const EntryListModel& files() const { return *m_files; }
    const EntryListModel& playList() const { return *m_playList; }
    const EntryListModel& folders() const { return *m_folders; }

    // Asks for a rebuild of the play list; `whenDone` runs once a rebuild that started after this
    // request has put its entries in place.
    void CorrelateListviewsWrapper(std::function<void()> whenDone = {});
    bool isRebuilding() const { return m_rebuilding; }
    // What the play list leaves out of what the rebuild found (files heard already, say): the
    // filter hands what stays to its second argument, now or later. Empty: nothing is left out.
    using Filter = std::function<void(const QStringList& found, std::function<void(QStringList)> keep)>;
    void setFilter(Filter filter) { m_filter = std::move(filter); }
    // What the last rebuild found, before the filter.
    const QStringList& found() const { return m_found; }

    // Where a file's entries stood in the file list and the play list.
    struct Places {
        QList<qsizetype> files;
        QList<qsizetype> playList;
    };
    // A file moved away (to the trash, into the keep folder): every entry of `path` leaves the
    // file list and the play list. When the current play-list entry goes, the one before it
    // becomes current, so that the audition goes on with the one that followed.
    Places takeOut(const QString& path);
    // The file is back (an Undo): its entries return at `places`, each at most at the list's end;
    // the current entry stays current.
    void putBack(const QString& path, const Places& places);

    // The extensions the rebuild looks for in listed folders, separated by ";" ("mp3").
    const QString& extensions() const { return m_extensions; }
    void setExtensions(const QString& extensions) { m_extensions = extensions; }

signals:
    // The play list holds the new entries; its first entry is current.
    void rebuilt();

private:
    void startRebuild();
    void finishRebuild(const QStringList& entries);

    BackgroundJobs& m_jobs;
    EntryListModel* m_files;
    EntryListModel* m_playList;
    EntryListModel* m_folders;
    QString m_extensions;
    Filter m_filter;
    QStringList m_found;
    bool m_rebuilding = false;
    bool m_requestedAgain = false;
    // What runs after the rebuild under way, and after the next one.
    QList<std::function<void()>> m_whenThisDone;
    QList<std::function<void()>> m_whenNextDone;
};

} // namespace Brindlecue
