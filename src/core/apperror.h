#pragma once
// The program's own failure type: what a reporting operation catches and shows.

#include <QString>

#include <stdexcept>

namespace Brindlecue {

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& description);
    QString description() const { return m_description; }

private:
    QString m_description;
};

// The description of the failure being handled; call only inside a catch block.
QString currentFailureDescription();

} // namespace Brindlecue
