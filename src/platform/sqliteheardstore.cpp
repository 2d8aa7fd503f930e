/*
 * Keeps heard marks in an SQLite database driven from a private thread. Each public call queues a
 * lambda to a worker object living there, so the work runs in the order it was handed over. Marks
 * collect in a list that a single-shot timer flushes, and each question or forget flushes the list
 * first, so answers include every mark already given. Errors and answers come back as queued
 * signals on the store's own thread.
 */
#include "sqliteheardstore.h"

#include <QStandardPaths>
#include <QTimer>

#include "hearddatabase.h"

namespace Brindlecue {

SqliteHeardStore::SqliteHeardStore(QObject* parent)
    : SqliteHeardStore(defaultFilePath(), parent) {}

SqliteHeardStore::SqliteHeardStore(QString filePath, QObject* parent)
    : HeardStore(parent)
    , m_filePath(std::move(filePath)) {
    m_thread.setObjectName(QStringLiteral("heard store"));
    m_worker.moveToThread(&m_thread);
    m_thread.start();
    // The timer and database are created on the store's thread so that they belong to it; a failed
    // open is only reported.
    onStoreThread([this] {
        m_writeTimer = std::make_unique<QTimer>();
        m_writeTimer->setSingleShot(true);
        m_writeTimer->setInterval(WriteDelayMs);
        QObject::connect(m_writeTimer.get(), &QTimer::timeout, &m_worker, [this] { writeQueued(); });
        m_database = std::make_unique<HeardDatabase>(m_filePath);
        if (const std::optional<QString> message = m_database->open()) {
            tell(*message);
        }
    });
}

SqliteHeardStore::~SqliteHeardStore() {
    // The thread ends itself after this last piece of work, so that all handed over before it runs.
    onStoreThread([this] {
        writeQueued();
        m_writeTimer.reset();
        m_database.reset();
        m_thread.quit();
    });
    m_thread.wait();
}

QString SqliteHeardStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/brindlecue/heard.sqlite");
}

void SqliteHeardStore::onStoreThread(std::function<void()> work) {
    QMetaObject::invokeMethod(&m_worker, std::move(work), Qt::QueuedConnection);
}

void SqliteHeardStore::tell(const QString& message) {
    QMetaObject::invokeMethod(
        this, [this, message] { Q_EMIT problem(message); }, Qt::QueuedConnection);
}

void SqliteHeardStore::writeQueued() {
    m_writeTimer->stop();
    if (m_queued.isEmpty()) {
        return;
    }
    // Empties the queue in the same step, so a failed write reports its message and drops those
    // marks instead of retrying them.
    const QStringList paths = std::exchange(m_queued, {});
    if (const std::optional<QString> message = m_database->mark(paths)) {
        tell(*message);
    }
}

void SqliteHeardStore::markHeard(const QString& path) {
    onStoreThread([this, path] {
        m_queued << path;
        // Only the first mark of a batch starts the timer, so a steady stream of marks is written
        // once a second instead of being put off.
        if (!m_writeTimer->isActive()) {
            m_writeTimer->start();
        }
    });
}

quint64 SqliteHeardStore::askHeard(const QStringList& paths) {
    // Request numbers count up from 1 atomically; the caller matches heardKnown to this number.
    const quint64 request = ++m_lastRequest;
    onStoreThread([this, request, paths] {
        writeQueued();
        const QList<bool> heard = m_database->heard(paths);
        QMetaObject::invokeMethod(
            this, [this, request, paths, heard] { Q_EMIT heardKnown(request, paths, heard); },
            Qt::QueuedConnection);
    });
    return request;
}

void SqliteHeardStore::forget(const QStringList& paths) {
    onStoreThread([this, paths] {
        writeQueued();
        if (const std::optional<QString> message = m_database->forget(paths)) {
            tell(*message);
        }
    });
}

} // namespace Brindlecue
