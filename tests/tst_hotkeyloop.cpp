// The hot keys' start step and dispatch: the five names taken and registered once in their
// order, each identifier running its command, unknown ones dropped, and a failing command
// reported under ProcessMessages with the step that ran it, after which the keys go on working.

#include "core/errorreport.h"
#include "platform/noglobalhotkeys.h"
#include "playback/hotkeyloop.h"
#include "support/recordingcommands.h"
#include "support/recordingprompts.h"

#include <QSignalSpy>
#include <QTest>

using namespace Brindlecue;

namespace {

struct Loop {
    Testing::RecordingPrompts prompts;
    ErrorReport report{prompts};
    Testing::RecordingCommands commands;
    NoGlobalHotKeys backend;
    HotKeyLoop loop{report, backend, commands};
    int shown = 0;

    Loop() {
        loop.Timer1_Timer([this] { ++shown; });
    }
};

} // namespace

class TestHotKeyLoop : public QObject {
    Q_OBJECT

private slots:
    void startStepTakesTheFiveNamesOnce() {
        Loop l;
        for (qsizetype i = 0; i < 5; ++i) {
            QCOMPARE(l.backend.atomName(l.loop.identifier(i)), QStringLiteral("A00F%1").arg(i + 1));
        }
        l.loop.Timer1_Timer([&] { ++l.shown; });
        QCOMPARE(l.shown, 1);
        QVERIFY(!l.loop.StopLoop);
        QVERIFY(l.prompts.boxes.isEmpty());
    }

    void eachIdentifierRunsItsCommand_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("command");
        QTest::newRow("A00F1") << 0 << "Ctrl+Shift+B"
                               << "next";
        QTest::newRow("A00F2") << 1 << "Ctrl+Shift+V"
                               << "startStop";
        QTest::newRow("A00F3") << 2 << "Ctrl+Shift+C"
                               << "pauseResume";
        QTest::newRow("A00F4") << 3 << "Ctrl+Shift+X"
                               << "startStop";
        QTest::newRow("A00F5") << 4 << "Ctrl+Shift+Z"
                               << "previous";
    }
    void eachIdentifierRunsItsCommand() {
        QFETCH(int, index);
        QFETCH(QString, keys);
        QFETCH(QString, command);
        Loop l;
        emit l.backend.hotKeyPressed(l.loop.identifier(index));
        QCOMPARE(l.commands.ran, QStringList{command});
        QCOMPARE(HotKeyLoop::hotKeys().at(static_cast<size_t>(index)).combination.toString(), keys);
    }

    void unknownIdentifiersAndAStoppedLoopDoNothing() {
        Loop l;
        l.loop.ProcessMessages(0);
        l.loop.ProcessMessages(l.loop.identifier(4) + 100);
        l.loop.StopLoop = true;
        l.loop.ProcessMessages(l.loop.identifier(0));
        QVERIFY(l.commands.ran.isEmpty());
    }

    void failingCommandIsReportedAndTheKeysGoOn_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("step");
        QTest::newRow("Next") << 0 << "next" << 108;
        QTest::newRow("Start/Stop by V") << 1 << "startStop" << 112;
        QTest::newRow("Pause/Resume") << 2 << "pauseResume" << 116;
        QTest::newRow("Start/Stop by X") << 3 << "startStop" << 120;
        QTest::newRow("Previous") << 4 << "previous" << 124;
    }
    void failingCommandIsReportedAndTheKeysGoOn() {
        QFETCH(int, index);
        QFETCH(QString, command);
        QFETCH(int, step);
        Loop l;
        l.commands.failing = command;
        l.loop.ProcessMessages(l.loop.identifier(index));
        QCOMPARE(l.prompts.boxes.size(), 1);
        QCOMPARE(l.prompts.boxes.first().text,
                 ErrorReport::text(QStringLiteral("Cuereel2021/08/31.Form1.ProcessMessages"), step,
                                   QStringLiteral("Overflow")));
        l.commands.failing.clear();
        l.loop.ProcessMessages(l.loop.identifier(index));
        QCOMPARE(l.commands.ran, (QStringList{command, command}));
        QCOMPARE(l.prompts.boxes.size(), 1);
    }
};

QTEST_MAIN(TestHotKeyLoop)
#include "tst_hotkeyloop.moc"
