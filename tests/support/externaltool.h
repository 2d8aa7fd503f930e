#pragma once
// Runs a command-line tool (xdotool, playerctl, ...) while this test's event loop keeps
// running, so the program under test can answer the tool; gives its standard output.

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

namespace Brindlecue::Testing {

struct ToolResult {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

inline ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs = 20000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    ToolResult result;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return result;
}

} // namespace Brindlecue::Testing
