/*
 * Remembers heard files in an SQLite table keyed by path, storing each file's size and
 * modification time when it is marked; a file counts as heard only while both still match. Opening
 * runs an integrity check and creates the table. A damaged or foreign file is renamed aside with
 * SQLite's companion files, and a new database is started. The public calls return a message only
 * for something the user should learn, and they do nothing while the database is not open.
 */
#include "hearddatabase.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/settingsrecovery.h"

namespace Brindlecue {

namespace {

const QString Driver = QStringLiteral("QSQLITE");
// sizeof counts the closing zero byte, so the 16 bytes compared are SQLite's whole header string.
constexpr char SqliteHeader[] = "SQLite format 3";
// Files SQLite keeps beside the database; they belong to it and go aside with it.
const QStringList Companions{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

struct FileState {
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
};

// stat follows links; failures and folders give no state. Example: tv_sec 10 and tv_nsec 5 give
// modified 10000000005.
std::optional<FileState> stateOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return FileState{static_cast<qint64>(info.st_size),
                     static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// A file SQLite will take for its own: empty (a new database) or opening with its header.
bool looksLikeSqlite(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // A nonempty file shorter than the header, or one that cannot be read, does not count.
    const QByteArray start = file.read(sizeof(SqliteHeader));
    return start.isEmpty() || start == QByteArray(SqliteHeader, sizeof(SqliteHeader));
}

// SQLite's own word that the file is no database or a damaged one (SQLITE_CORRUPT,
// SQLITE_NOTADB), as against a passing failure such as a lock held by another program.
bool isDamage(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("11") || code == QLatin1String("26");
}

} // namespace

HeardDatabase::HeardDatabase(QString filePath)
    : m_filePath(std::move(filePath))
    , m_connection(QStringLiteral("brindlecue-heard-%1").arg(reinterpret_cast<quintptr>(this))) {}

HeardDatabase::~HeardDatabase() {
    close();
}

void HeardDatabase::close() {
    if (QSqlDatabase::contains(m_connection)) {
        // The handle fetched without opening is a temporary, gone before removeDatabase, so no
        // copy of the connection is alive when it is removed.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

HeardDatabase::Start HeardDatabase::start() {
    QSqlDatabase db = QSqlDatabase::addDatabase(Driver, m_connection);
    db.setDatabaseName(m_filePath);
    if (!db.open()) {
        return {false, db.lastError().text()};
    }
    QSqlQuery query(db);
    // A failed check counts as damage only when SQLite's error code says so; a lock held elsewhere
    // is reported but leaves the file alone.
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        return {isDamage(query.lastError()), query.lastError().text()};
    }
    // integrity_check answers the single row "ok" when the database is sound; any other first row
    // is the problem found and counts as damage.
    if (!query.next() || query.value(0).toString() != QLatin1String("ok")) {
        return {true, query.value(0).toString()};
    }
    query.finish();
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS heard (path TEXT PRIMARY KEY NOT NULL, "
                                   "size INTEGER NOT NULL, modified INTEGER NOT NULL) WITHOUT ROWID"))) {
        return {isDamage(query.lastError()), query.lastError().text()};
    }
    m_open = true;
    return {};
}

std::optional<QString> HeardDatabase::setAside() {
    const QString aside = SettingsRecovery::asideName(m_filePath);
    // Nothing is set aside when the main file cannot be renamed; the companion files are renamed
    // only after it was.
    if (!QFile::rename(m_filePath, aside)) {
        return std::nullopt;
    }
    for (const QString& companion : Companions) {
        if (QFileInfo::exists(m_filePath + companion)) {
            QFile::rename(m_filePath + companion, aside + companion);
        }
    }
    return QStringLiteral(
               "The list of heard files %1 could not be read. It has been kept as %2, and Brindlecue "
               "starts a new list.")
        .arg(m_filePath, aside);
}

std::optional<QString> HeardDatabase::open() {
    if (!QSqlDatabase::isDriverAvailable(Driver)) {
        return QStringLiteral("Files cannot be marked as heard: Qt's SQLite driver is not installed.");
    }
    if (!QDir().mkpath(QFileInfo(m_filePath).path())) {
        return unusable(QStringLiteral("its folder cannot be made"));
    }
    const bool existed = QFileInfo::exists(m_filePath);
    // Cases: a missing file, or one that looks like SQLite, is tried in place. If a new file will
    // not start, or the failure is not damage, the file stays where it is. A damaged file, or one
    // that is not SQLite at all, is renamed aside and a new database started.
    if (!existed || looksLikeSqlite(m_filePath)) {
        const Start started = start();
        if (started.ready()) {
            return std::nullopt;
        }
        close();
        if (!existed || !started.damaged) {
            return unusable(started.why);
        }
    }
    std::optional<QString> keptAside = setAside();
    if (!keptAside) {
        return unusable(QStringLiteral("it is damaged and cannot be moved aside"));
    }
    const Start started = start();
    if (!started.ready()) {
        close();
        // When even the new database fails, both messages are returned together.
        return *keptAside + QLatin1Char(' ') + unusable(started.why);
    }
    // Success after setting aside still returns the notice, so the user learns where the old list
    // went.
    return keptAside;
}

QString HeardDatabase::unusable(const QString& why) const {
    return QStringLiteral(
               "Files are not marked as heard in this run: the list of heard files %1 cannot be used "
               "(%2).")
        .arg(m_filePath, why);
}

std::optional<QString> HeardDatabase::writeEach(const QString& statement, const QStringList& paths,
                                                const Binder& bind, const QString& failure) {
    if (!m_open) {
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // All paths are written in one transaction, so any failure rolls back every row written so
    // far.
    db.transaction();
    QSqlQuery query(db);
    query.prepare(statement);
    QString why;
    for (const QString& path : paths) {
        // A binder that returns false skips its path without failing the batch; the first failed
        // statement ends the loop.
        if (bind(query, path) && !query.exec()) {
            why = query.lastError().text();
            break;
        }
    }
    if (why.isEmpty() && db.commit()) {
        return std::nullopt;
    }
    if (why.isEmpty()) {
        why = db.lastError().text();
    }
    db.rollback();
    return failure.arg(m_filePath, why);
}

std::optional<QString> HeardDatabase::mark(const QStringList& paths) {
    // INSERT OR REPLACE lets marking a file again store its new size and time; paths that stat
    // cannot read are skipped.
    return writeEach(
        QStringLiteral("INSERT OR REPLACE INTO heard (path, size, modified) VALUES (?, ?, ?)"), paths,
        [](QSqlQuery& query, const QString& path) {
            const std::optional<FileState> state = stateOf(path);
            if (!state) {
                return false;
            }
            query.bindValue(0, path);
            query.bindValue(1, state->size);
            query.bindValue(2, state->modified);
            return true;
        },
        QStringLiteral("Files could not be marked as heard in %1: %2"));
}

QList<bool> HeardDatabase::heard(const QStringList& paths) {
    // Results line up with paths by index and start false, so an unopened database answers not
    // heard for every path.
    QList<bool> result(paths.size(), false);
    if (!m_open) {
        return result;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // One read transaction for the whole list, rather than one per path.
    db.transaction();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT size, modified FROM heard WHERE path = ?"));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        query.bindValue(0, paths[i]);
        if (!query.exec() || !query.next()) {
            continue;
        }
        const qint64 size = query.value(0).toLongLong();
        const qint64 modified = query.value(1).toLongLong();
        query.finish();
        const std::optional<FileState> state = stateOf(paths[i]);
        // Example: a file edited after marking has a new modification time, so it reads as not
        // heard though its row remains.
        result[i] = state && state->size == size && state->modified == modified;
    }
    db.commit();
    return result;
}

std::optional<QString> HeardDatabase::forget(const QStringList& paths) {
    // Deleting a path that has no row is not an error.
    return writeEach(
        QStringLiteral("DELETE FROM heard WHERE path = ?"), paths,
        [](QSqlQuery& query, const QString& path) {
            query.bindValue(0, path);
            return true;
        },
        QStringLiteral("Heard marks could not be taken back in %1: %2"));
}

} // namespace Brindlecue
