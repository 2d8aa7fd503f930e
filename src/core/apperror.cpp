/*
 * Holds the program's failure type, which keeps its description as a QString beside the
 * runtime_error text. Also turns whatever exception is being handled into a description.
 */
#include "apperror.h"

namespace Brindlecue {

AppError::AppError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description) {}

QString currentFailureDescription() {
    try {
        throw;
    } catch (const AppError& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Unexpected failure");
    }
}

} // namespace Brindlecue
