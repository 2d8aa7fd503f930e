#pragma once
// The one way an unexpected failure is shown: the "Application Error" box naming
// the operation and the step that failed, shown through the prompts seam.

#include <QString>

namespace Brindlecue {

class Prompts;

class ErrorReport {
public:
    explicit ErrorReport(Prompts& prompts);

    // The box's text: description, CR LF, "in <path> ", "at line <step>", CR CR, the e-mail request.
    static QString text(const QString& operationPath, int stepNumber, const QString& description);
    static QString title();

    // Shows the box modally and returns when the user has pressed OK. Never throws.
    void show(const QString& operationPath, int stepNumber, const QString& description) noexcept;

private:
    Prompts& m_prompts;
};

} // namespace Brindlecue
