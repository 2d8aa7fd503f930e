/*
 * Receives the store's write outcomes through a listener that posts each one onto this object's
 * mailbox, so written runs from the event loop. A failure starts the retry timer, and each tick
 * asks the store to retry and then emits retryDue. A success, once the store holds nothing back,
 * clears the failure and stops the timer. The destructor unhooks the listener and then closes the
 * mailbox.
 */
#include "storagewatch.h"

#include <QLoggingCategory>

#include "core/mailbox.h"
#include "core/messenger.h"
#include "core/settingsstore.h"

namespace Brindlecue {

namespace {
Q_LOGGING_CATEGORY(lcStorage, "brindlecue.storage", QtInfoMsg)
} // namespace

StorageWatch::StorageWatch(SettingsStore& store, Messenger& messenger, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_messenger(messenger)
    , m_mailbox(std::make_shared<Mailbox>(this)) {
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &StorageWatch::retry);
    // Handled from the event loop, also for a write on this thread: a box never opens in the
    // middle of the command that wrote.
    m_store.setWriteListener([mailbox = m_mailbox, this](const std::optional<StorageFailure>& outcome) {
        // The mailbox's shared pointer is captured by copy, so the mailbox stays alive for as long
        // as the store keeps the listener. The outcome is copied into the posted call.
        mailbox->post([this, outcome] { written(outcome); });
    });
}

StorageWatch::~StorageWatch() {
    // The store is unhooked first, so no new outcome can be posted after the mailbox is closed.
    m_store.setWriteListener({});
    m_mailbox->close();
}

void StorageWatch::written(const std::optional<StorageFailure>& outcome) {
    if (!outcome) {
        // A success clears the failure only when the store no longer holds anything back. Until
        // then the timer keeps retrying.
        if (m_failing && !m_store.hasHeld()) {
            m_failing.reset();
            m_retry.stop();
            if (!m_closing) {
                m_messenger.status(QStringLiteral("The settings and lists are saved again."));
            }
        }
        return;
    }
    // operator== compares folder and errno, so the first failure or a change in either counts as
    // news. The same failure met again on a retry tick stays quiet.
    const bool news = m_failing != outcome;
    m_failing = outcome;
    if (!m_retry.isActive()) {
        m_retry.start();
    }
    // While closing, every failure is logged, repeats included, and nothing is shown. The timer
    // still runs.
    if (m_closing) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("Not saved in %1: %2; what was saved before is kept.")
                   .arg(outcome->folder, outcome->cause());
        return;
    }
    if (!news) {
        return;
    }
    // One box for each cause (a full disk, then a read-only one), whichever file met it.
    if (!m_told.contains(outcome->error)) {
        m_told.insert(outcome->error);
        m_messenger.tell(
            QStringLiteral("Brindlecue cannot save its settings and lists in %1: %2.\n\nWhat you "
                           "change is kept while Brindlecue runs and saved as soon as it can be; "
                           "what was saved before stays as it was.")
                .arg(outcome->folder, outcome->cause()),
            Prompts::Icon::Warning);
    }
    m_messenger.status(QStringLiteral("Settings and lists cannot be saved in %1 now (%2): trying again.")
                           .arg(outcome->folder, outcome->cause()));
}

void StorageWatch::retry() {
    // The store retries first, then retryDue is emitted for the lists.
    m_store.retry();
    emit retryDue();
}

} // namespace Brindlecue
