/*
 * Checks how failures are reported: the exact text `ErrorReport::text` builds, the single warning
 * box `ErrorReport::report` shows through a `Messenger` into `RecordingPrompts`, and how
 * `ReportingOperation` catches what its steps, tests and loop heads throw. Each failure gives one
 * box naming the operation's path and the step's line number, and the operation goes on.
 * `ReportingOperation::path` builds the same full path that the boxes are expected to show.
 */
#include "core/apperror.h"
#include "core/errorreport.h"
#include "core/reportingoperation.h"
#include "core/messenger.h"
#include "support/recordingprompts.h"

#include <QTest>

#include <stdexcept>

using namespace Brindlecue;
using Testing::RecordingPrompts;

class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    void textIsExactByteForByte() {
        const QString text = ErrorReport::text(QStringLiteral("Cuereel2021/08/31.Form1.Form_Load"), 172,
                                               QStringLiteral("Type mismatch"));
        // The message and the location are split by "\r\n", but the location and the closing
        // request are split by "\r\r". The whole text is compared, so any change to either
        // separator fails here.
        QCOMPARE(text,
                 QStringLiteral("Type mismatch\r\nin Cuereel2021/08/31.Form1.Form_Load at line 172\r\r"
                                "Please email screenshot of this message to support@brindlecue.example"));
    }

    void boxIsAWarningTitledApplicationError() {
        RecordingPrompts prompts;
        Messenger messenger(prompts);
        ErrorReport report(messenger);
        report.report(QStringLiteral("Kestrelfold2021/08/31.AddFolder.GetSubDirectories2016"), 104,
                      QStringLiteral("Path not found"));
        QCOMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes[0].title, QStringLiteral("Application Error"));
        QCOMPARE(prompts.boxes[0].icon, Prompts::Icon::Warning);
        // `section` with start 1 keeps everything after the first "\r\n". The check therefore
        // starts at the location line, whatever the message says.
        QVERIFY(prompts.boxes[0]
                    .text.section(QStringLiteral("\r\n"), 1)
                    .startsWith(QStringLiteral(
                        "in Kestrelfold2021/08/31.AddFolder.GetSubDirectories2016 at line 104\r\r")));
    }

    // A failing step, a failing call inside a step and a failing test each give one
    // box with the right step number, and the operation carries on after them.
    void continuesAfterEachKindOfFailure() {
        RecordingPrompts prompts;
        Messenger messenger(prompts);
        ErrorReport report(messenger);
        ReportingOperation op(report,
                              ReportingOperation::path(QStringLiteral("Form1"), QStringLiteral("Form_Load")));
        QStringList ran;
        // A plain `std::runtime_error`, not an `AppError`, is reported with its `what()` text, as
        // the second box shows.
        const auto failingRoutine = [] { throw std::runtime_error("Overflow"); };

        op.step(100, [&] { throw AppError(QStringLiteral("Type mismatch")); });
        op.step(102, [&] {
            ran << QStringLiteral("102 before");
            // The throw leaves the step at once, so "102 after" is never recorded.
            failingRoutine();
            ran << QStringLiteral("102 after");
        });
        // A test that throws counts as true: the true branch runs, as the expected `ran` list
        // shows.
        if (op.test(104, [&]() -> bool { throw AppError(QStringLiteral("Bad test")); })) {
            ran << QStringLiteral("true branch");
        } else {
            ran << QStringLiteral("false branch");
        }
        op.step(106, [&] { ran << QStringLiteral("106"); });

        // "102 after" and "false branch" are absent, and step 106 still runs after three failures.
        QCOMPARE(ran, QStringList({"102 before", "true branch", "106"}));
        QCOMPARE(prompts.boxes.size(), 3);
        QVERIFY(prompts.boxes[0].text.startsWith(
            QStringLiteral("Type mismatch\r\nin Cuereel2021/08/31.Form1.Form_Load at line 100\r\r")));
        QVERIFY(prompts.boxes[1].text.startsWith(
            QStringLiteral("Overflow\r\nin Cuereel2021/08/31.Form1.Form_Load at line 102\r\r")));
        QVERIFY(prompts.boxes[2].text.contains(QStringLiteral(" at line 104\r\r")));
        // `failures()` counts one per reported failure, matching the three boxes.
        QCOMPARE(op.failures(), 3);
    }

    void loopHeadFailureRunsTheBodyOnceAndLeaves() {
        RecordingPrompts prompts;
        Messenger messenger(prompts);
        ErrorReport report(messenger);
        ReportingOperation op(report, QStringLiteral("Cuereel2021/08/31.Form1.Form_QueryUnload"));
        QList<qsizetype> positions;
        // The loop head throws instead of giving a count. The body still runs once with position
        // 1, and its own step at 112 works normally.
        op.forEach(
            110, []() -> int { throw AppError(QStringLiteral("Object required")); },
            [&](qsizetype position) { op.step(112, [&] { positions << position; }); });
        QCOMPARE(positions, QList<qsizetype>({1}));
        QCOMPARE(prompts.boxes.size(), 1);
        QVERIFY(prompts.boxes[0].text.contains(QStringLiteral("at line 110\r\r")));
    }

    void failingStepInsideLoopGivesOneBoxPerPass() {
        RecordingPrompts prompts;
        Messenger messenger(prompts);
        ErrorReport report(messenger);
        ReportingOperation op(report, QStringLiteral("Cuereel2021/08/31.Form1.Form_Load"));
        int passes = 0;
        op.forEach(
            148, [] { return 3; },
            [&](qsizetype) {
                // The step's failure is caught inside each pass. So `passes` still reaches the
                // head's count of 3, with one box per pass.
                op.step(150, [] { throw AppError(QStringLiteral("Out of memory")); });
                ++passes;
            });
        QCOMPARE(passes, 3);
        QCOMPARE(prompts.boxes.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
