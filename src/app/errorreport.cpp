/*
 * Builds and shows the "Application Error" box. text and title are static, so the wording can be
 * had without a prompts object. show catches everything the prompt throws, so nothing leaves it.
 */
#include "errorreport.h"

#include "platform/prompts.h"
#include "supportaddresses.h"

namespace Brindlecue {

ErrorReport::ErrorReport(Prompts& prompts)
    : m_prompts(prompts) {}

QString ErrorReport::text(const QString& operationPath, int stepNumber, const QString& description) {
    return description + QStringLiteral("\r\n") + QStringLiteral("in ") + operationPath + QLatin1Char(' ') +
           QStringLiteral("at line ") + QString::number(stepNumber) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") +
           QLatin1String(SupportAddresses::SupportEmail);
}

QString ErrorReport::title() {
    return QStringLiteral("Application Error");
}

void ErrorReport::show(const QString& operationPath, int stepNumber, const QString& description) noexcept {
    try {
        m_prompts.message(title(), text(operationPath, stepNumber, description), Prompts::Icon::Warning);
    } catch (...) {
        // The report must not fail; a prompt that cannot be shown is dropped.
    }
}

} // namespace Brindlecue
