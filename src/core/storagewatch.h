#pragma once
// Tells the user when the settings and lists cannot be stored, and tries again. The first
// failure of each cause (a full disk, a read-only one) is said once, in a box naming the
// folder and the cause; later ones go to the status line, as does the news that storing works again. While
// writes fail they are tried again every few seconds (a disk that was full may have room
// again). Once the program is closing nothing opens a box any more: failures go to the log.

#include "core/storagefailure.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>

namespace Brindlecue {

class Mailbox;
class Messenger;
class SettingsStore;

class StorageWatch : public QObject {
    Q_OBJECT
public:
    StorageWatch(SettingsStore& store, Messenger& messenger, QObject* parent = nullptr);
    ~StorageWatch() override;

    void setClosing() { m_closing = true; }
    bool isFailing() const { return m_failing.has_value(); }

    static constexpr int RetryMs = 3000;

signals:
    // Time to write again what could not be written (the lists).
    void retryDue();

private:
    void written(const std::optional<StorageFailure>& outcome);
    void retry();

    SettingsStore& m_store;
    Messenger& m_messenger;
    std::shared_ptr<Mailbox> m_mailbox;
    QTimer m_retry;
    std::optional<StorageFailure> m_failing;
    QSet<int> m_told;
    bool m_closing = false;
};

} // namespace Brindlecue
