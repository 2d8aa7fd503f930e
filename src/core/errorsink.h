#pragma once
// Where a reporting operation sends a failure: the "Application Error" box on the GUI
// thread, or, for work running on a worker thread, a sink that hands the failure over to it.

#include <QString>

namespace Brindlecue {

class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    // Never throws.
    virtual void report(const QString& operationPath, int stepNumber,
                        const QString& description) noexcept = 0;
};

} // namespace Brindlecue
