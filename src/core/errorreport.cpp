/*
 * Builds and shows the program's error message. text() joins the failure's description, the
 * operation path and the step number with a request to send a screenshot to the support address.
 * report() shows that text in a warning box through the messenger. Posted::report() queues the
 * same call to the owner's thread and returns at once.
 */
#include "errorreport.h"

#include "core/messenger.h"
#include "supportaddresses.h"

#include <QMetaObject>

namespace Brindlecue {

ErrorReport::ErrorReport(Messenger& messenger, QObject* parent)
    : QObject(parent)
    , m_messenger(messenger) {}

QString ErrorReport::text(const QString& operationPath, int stepNumber, const QString& description) {
    return description + QStringLiteral("\r\n") + QStringLiteral("in ") + operationPath + QLatin1Char(' ') +
           QStringLiteral("at line ") + QString::number(stepNumber) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") +
           QLatin1String(SupportAddresses::SupportEmail);
}

QString ErrorReport::title() {
    return QStringLiteral("Application Error");
}

void ErrorReport::report(const QString& operationPath, int stepNumber, const QString& description) noexcept {
    try {
        // A catch-all keeps this noexcept function from letting an exception out, which would call
        // std::terminate; a box that cannot be shown is lost.
        m_messenger.box(title(), text(operationPath, stepNumber, description), Prompts::Icon::Warning);
    } catch (...) {
        // The report must not fail; a prompt that cannot be shown is dropped.
    }
}

void ErrorReport::Posted::report(const QString& operationPath, int stepNumber,
                                 const QString& description) noexcept {
    try {
        // The arguments are copied into the functor, so the caller's strings may be gone when it
        // runs. With the owner as context, the call is dropped if the owner is destroyed first.
        QMetaObject::invokeMethod(
            &m_owner,
            [owner = &m_owner, operationPath, stepNumber, description] {
                owner->report(operationPath, stepNumber, description);
            },
            Qt::QueuedConnection);
    } catch (...) {
    }
}

} // namespace Brindlecue
