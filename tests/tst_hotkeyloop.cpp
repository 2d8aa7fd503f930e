// The hot keys' start step and dispatch over the backend of a desktop without global hot
// keys, steering the audition of a running program through its remote control: the five
// names taken and registered once, each identifier running its command later from the
// event loop (never inside the backend's signal), unknown ones dropped.

#include <memory>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/audition/playbackoptions.h"
#include "core/audition/remotecontrol.h"
#include "core/commandqueue.h"
#include "core/errorreport.h"
#include "platform/hotkeyloop.h"
#include "platform/noglobalhotkeys.h"
#include "support/auditionlog.h"
#include "support/programfixture.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

// The program, its remote control, and the hot keys' loop over the backend of a desktop
// without global hot keys, its start step taken.
struct Steered {
    ProgramFixture f;
    std::unique_ptr<AuditionLog> log;
    std::unique_ptr<RemoteControl> remote;
    NoGlobalHotKeys backend;
    std::unique_ptr<HotKeyLoop> loop;
    int shown = 0;

    bool start(const QStringList& files) {
        f.storeSession(files, {},
                       {{SettingsKeys::Option1, QStringLiteral("0")},
                        {SettingsKeys::Option2, QStringLiteral("1")},
                        {SettingsKeys::Text1, QStringLiteral("10")}});
        if (!f.start()) {
            return false;
        }
        log = std::make_unique<AuditionLog>(f);
        remote = std::make_unique<RemoteControl>(f.audition(), f.core().options(), f.core().lists(),
                                                 f.core().commands());
        loop = std::make_unique<HotKeyLoop>(f.core().errorReport(), backend, *remote);
        loop->Timer1_Timer([this] { ++shown; });
        return true;
    }
};

} // namespace

class TestHotKeyLoop : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_tones;

private slots:
    void initTestCase() {
        m_tones = makeTones(m_dir.path(), {"a", "b", "c"}, 3.0);
        QVERIFY(!m_tones.isEmpty());
    }

    void startStepTakesTheFiveNamesOnce() {
        Steered s;
        QSignalSpy status(&s.backend, &GlobalHotKeys::statusMessage);
        QVERIFY(s.start(m_tones));
        for (qsizetype i = 0; i < 5; ++i) {
            QCOMPARE(s.backend.atomName(s.loop->identifier(i)), QStringLiteral("A00F%1").arg(i + 1));
            QCOMPARE(s.backend.description(s.loop->identifier(i)),
                     QLatin1String(HotKeyLoop::hotKeys().at(static_cast<size_t>(i)).description));
        }
        s.loop->Timer1_Timer([&] { ++s.shown; });
        QCOMPARE(s.shown, 1);
        QVERIFY(!s.loop->StopLoop);
        // This desktop binds no keys: the status line is told once, no box opens.
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.first().first().toString(),
                 QStringLiteral("Global hot keys are not available on this desktop; the media keys (MPRIS) "
                                "still steer Brindlecue."));
        QCOMPARE(s.f.prompts.texts(), QStringList());
    }

    // Right after start-up, stopped, with "Play in order": each key's command, run once the
    // press has been handed over and the event loop comes round.
    void eachIdentifierRunsItsCommand_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("message");
        QTest::newRow("A00F1: Next") << 0 << "Ctrl+Shift+B"
                                     << "b"
                                     << "";
        QTest::newRow("A00F2: Start/Stop") << 1 << "Ctrl+Shift+V"
                                           << "a"
                                           << "";
        QTest::newRow("A00F3: Pause/Resume") << 2 << "Ctrl+Shift+C"
                                             << ""
                                             << "Please start playing first.";
        QTest::newRow("A00F4: Start/Stop") << 3 << "Ctrl+Shift+X"
                                           << "a"
                                           << "";
        QTest::newRow("A00F5: Previous") << 4 << "Ctrl+Shift+Z"
                                         << "c"
                                         << "";
    }
    void eachIdentifierRunsItsCommand() {
        QFETCH(int, index);
        QFETCH(QString, keys);
        QFETCH(QString, heard);
        QFETCH(QString, message);
        QCOMPARE(HotKeyLoop::hotKeys().at(static_cast<size_t>(index)).combination.toString(), keys);
        Steered s;
        QVERIFY(s.start(m_tones));
        emit s.backend.hotKeyPressed(s.loop->identifier(index));
        // Nothing ran inside the backend's signal.
        QVERIFY(s.f.prompts.boxes.isEmpty());
        QVERIFY(!s.f.core().commands().isRunning());
        // A message of a hot key is no box: a notification, or the status line without one.
        const auto messageShown = [&] {
            return !message.isEmpty() && s.f.core().messenger().statusText().contains(message);
        };
        QVERIFY(waitFor([&] { return messageShown() || !s.log->heard.isEmpty(); }, 10000));
        QTest::qWait(300);
        QCOMPARE(s.log->sequence(), heard);
        QVERIFY(s.f.prompts.boxes.isEmpty());
        QVERIFY(message.isEmpty() || messageShown());
        QCOMPARE(s.f.audition().state(),
                 heard.isEmpty() ? Audition::State::Stopped : Audition::State::Playing);
    }

    void unknownIdentifiersAndAStoppedLoopDoNothing() {
        Steered s;
        QVERIFY(s.start(m_tones));
        s.loop->ProcessMessages(0);
        s.loop->ProcessMessages(s.loop->identifier(4) + 100);
        s.loop->StopLoop = true;
        s.loop->ProcessMessages(s.loop->identifier(1));
        QTest::qWait(500);
        QCOMPARE(s.log->sequence(), QString());
        QCOMPARE(s.f.audition().state(), Audition::State::Stopped);
        QCOMPARE(s.f.prompts.texts(), QStringList());
    }
};

QTEST_MAIN(TestHotKeyLoop)
#include "tst_hotkeyloop.moc"
