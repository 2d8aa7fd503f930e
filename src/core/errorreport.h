#pragma once
// The one way an unexpected failure is shown: the "Application Error" box naming the
// operation and the step that failed, shown through the messenger (so a report that comes
// while another box is open goes to the status line instead of stacking a second box).

#include "core/errorsink.h"

#include <QObject>
#include <QString>

namespace Brindlecue {

class Messenger;

class ErrorReport : public QObject, public ErrorSink {
    Q_OBJECT
public:
    explicit ErrorReport(Messenger& messenger, QObject* parent = nullptr);

    // The box's text: description, CR LF, "in <path> ", "at line <step>", CR CR, the e-mail request.
    static QString text(const QString& operationPath, int stepNumber, const QString& description);
    static QString title();

    // Shows the box modally and returns when the user has pressed OK. GUI thread only.
    void report(const QString& operationPath, int stepNumber, const QString& description) noexcept override;
    // For work on other threads: hands each failure to the GUI thread, where it is shown as
    // report() shows it; returns at once. Safe from any thread.
    ErrorSink& fromWorker() { return m_fromWorker; }

private:
    class Posted : public ErrorSink {
    public:
        explicit Posted(ErrorReport& owner)
            : m_owner(owner) {}
        void report(const QString& operationPath, int stepNumber,
                    const QString& description) noexcept override;

    private:
        ErrorReport& m_owner;
    };

    Messenger& m_messenger;
    Posted m_fromWorker{*this};
};

} // namespace Brindlecue
