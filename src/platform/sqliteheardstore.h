#pragma once
// The heard marks kept in an SQLite file of the user's ($XDG_DATA_HOME/brindlecue/heard.sqlite),
// worked on by a thread of the store's own: marks are queued and written in one transaction
// about a second after the first of them; questions are answered there too, with each file's
// size and time read there. Going away writes what is still queued (it waits for that).

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>
#include <QStringList>
#include <QThread>

#include "core/heard/heardstore.h"

class QTimer;

namespace Brindlecue {

class HeardDatabase;

class SqliteHeardStore : public HeardStore {
    Q_OBJECT
public:
    explicit SqliteHeardStore(QObject* parent = nullptr);
    explicit SqliteHeardStore(QString filePath, QObject* parent = nullptr);
    ~SqliteHeardStore() override;

    static QString defaultFilePath();
    const QString& filePath() const { return m_filePath; }

    void markHeard(const QString& path) override;
    quint64 askHeard(const QStringList& paths) override;
    void forget(const QStringList& paths) override;

    // How long after the first queued mark the queue is written.
    static constexpr int WriteDelayMs = 1000;

private:
    // Runs `work` on the store's thread, after the work handed over before it.
    void onStoreThread(std::function<void()> work);
    // On the store's thread: writes the queued marks.
    void writeQueued();
    // Says `message` on the thread the store lives in.
    void tell(const QString& message);

    QString m_filePath;
    std::atomic<quint64> m_lastRequest = 0;
    QThread m_thread;
    // Lives on the store's thread; the queued work is delivered to it.
    QObject m_worker;
    // Used on the store's thread only.
    std::unique_ptr<HeardDatabase> m_database;
    std::unique_ptr<QTimer> m_writeTimer;
    QStringList m_queued;
};

} // namespace Brindlecue
