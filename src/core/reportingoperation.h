#pragma once
// Runs an operation as a list of numbered steps. A failure thrown in a step, or in a
// routine the step calls, is shown in the error report with the operation's path and
// the step's number, and the operation then goes on with the next statement:
//   - step():   the next step;
//   - test():   the test counts as passed, so the true branch runs;
//   - forEach(): a failing loop head runs the body once, then goes on after the loop.

#include "errorsink.h"
#include "apperror.h"

#include <QString>

#include <exception>
#include <utility>

namespace Brindlecue {

class ReportingOperation {
public:
    // path: e.g. "Cuereel2021/08/31.Form1.Form_Load" (without "in " and the trailing space).
    ReportingOperation(ErrorSink& report, QString path)
        : m_report(report)
        , m_path(std::move(path)) {}

    static QString path(const QString& object, const QString& operation) {
        return QStringLiteral("Cuereel2021/08/31.") + object + QLatin1Char('.') + operation;
    }

    const QString& path() const { return m_path; }
    int stepNumber() const { return m_step; }
    int failures() const { return m_failures; }

    template <class F> void step(int number, F&& body) {
        m_step = number;
        guarded(std::forward<F>(body));
    }

    // Returns the test's result; a test that fails counts as passed.
    template <class F> bool test(int number, F&& condition) {
        m_step = number;
        bool result = true;
        guarded([&] { result = static_cast<bool>(condition()); });
        return result;
    }

    // Evaluates a value in a step; a failure reports and gives `fallback`.
    template <class T, class F> T value(int number, F&& compute, T fallback) {
        m_step = number;
        T result = std::move(fallback);
        guarded([&] { result = compute(); });
        return result;
    }

    // For position = 1 to count(): body(position). The head is step `headStep`.
    template <class Count, class Body> void forEach(int headStep, Count&& count, Body&& body) {
        m_step = headStep;
        qsizetype n = 0;
        if (!guarded([&] { n = static_cast<qsizetype>(count()); })) {
            body(qsizetype{1});
            return;
        }
        for (qsizetype position = 1; position <= n; ++position) {
            body(position);
        }
    }

private:
    template <class F> bool guarded(F&& body) {
        try {
            body();
            return true;
        } catch (...) {
            fail(currentFailureDescription());
        }
        return false;
    }

    void fail(const QString& description) {
        ++m_failures;
        m_report.report(m_path, m_step, description);
    }

    ErrorSink& m_report;
    QString m_path;
    int m_step = 0;
    int m_failures = 0;
};

} // namespace Brindlecue
