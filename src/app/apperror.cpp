/*
 * Keeps the failure's description twice, as std::runtime_error text and as a QString.
 */
#include "apperror.h"

namespace Brindlecue {

AppError::AppError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description) {}

} // namespace Brindlecue
