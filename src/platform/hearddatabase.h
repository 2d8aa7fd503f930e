#pragma once
// The file that keeps the heard marks: an SQLite database of paths with the size and
// modification time each file had when heard. Opening it checks it, and a damaged one is
// kept aside under a new name and a new one started. Blocks on the disk and belongs to the
// thread that made it (one SQL connection per thread): the heard store's own thread.

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

class QSqlQuery;

namespace Brindlecue {

class HeardDatabase {
public:
    explicit HeardDatabase(QString filePath);
    ~HeardDatabase();
    HeardDatabase(const HeardDatabase&) = delete;
    HeardDatabase& operator=(const HeardDatabase&) = delete;

    // Opens (or starts) the file. Returns a message for the user when it could not be used as it
    // was: a damaged file was set aside (and where), or no marks can be kept in this run.
    std::optional<QString> open();
    // Marks the files heard as they are now, in one transaction; files that no longer exist are
    // passed over. A message when the marks could not be written.
    std::optional<QString> mark(const QStringList& paths);
    // Whether each file is heard: marked, and still of the size and time it had then.
    QList<bool> heard(const QStringList& paths);
    std::optional<QString> forget(const QStringList& paths);

private:
    struct Start {
        bool damaged = false;
        QString why;
        bool ready() const { return why.isEmpty() && !damaged; }
    };
    // Opens the file, checks it and makes the table.
    Start start();
    void close();
    // Renames a damaged file aside; the message for the user, or nothing when it cannot be moved.
    std::optional<QString> setAside();
    QString unusable(const QString& why) const;
    // Binds the statement's values for one path; false passes the path over.
    using Binder = std::function<bool(QSqlQuery&, const QString&)>;
    // Runs `statement` for each path in one transaction (all or nothing); `failure` ("%1" the
    // file, "%2" why) on failure.
    std::optional<QString> writeEach(const QString& statement, const QStringList& paths, const Binder& bind,
                                     const QString& failure);

    QString m_filePath;
    QString m_connection;
    bool m_open = false;
};

} // namespace Brindlecue
