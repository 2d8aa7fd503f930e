// The hot keys of the whole program on a desktop without global hot keys (no X server, no
// portal): its desktop integration takes the five names and those of Keep and Undo, and each
// press its backend reports runs its command later, from the event loop (never inside the
// backend's signal), one at a time; identifiers it never took are dropped.

#include <QTemporaryDir>
#include <QTest>

#include "core/commandqueue.h"
#include "support/auditionlog.h"
#include "support/hotkeypress.h"
#include "support/programfixture.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

// The program with its desktop integration, playing in order, stopped after start-up.
bool startSteered(ProgramFixture& f, const QStringList& files) {
    f.storeSession(files, {},
                   {{SettingsKeys::Option1, QStringLiteral("0")},
                    {SettingsKeys::Option2, QStringLiteral("1")},
                    {SettingsKeys::Text1, QStringLiteral("10")}});
    return f.start(
        QStringLiteral("/nonexistent-app-folder"), [] { return 0.5; }, true);
}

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

    // Right after start-up, stopped, with "Play in order": each key's command, run once the
    // press has been handed over and the event loop comes round.
    void eachHotKeyRunsItsCommand_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("message");
        QTest::newRow("A00F1: Next") << "A00F1"
                                     << "b"
                                     << "";
        QTest::newRow("A00F2: Start/Stop") << "A00F2"
                                           << "a"
                                           << "";
        QTest::newRow("A00F3: Pause/Resume") << "A00F3"
                                             << ""
                                             << "Please start playing first.";
        QTest::newRow("A00F4: Start/Stop") << "A00F4"
                                           << "a"
                                           << "";
        QTest::newRow("A00F5: Previous") << "A00F5"
                                         << "c"
                                         << "";
        QTest::newRow("Undo with nothing to undo") << "Undo"
                                                   << ""
                                                   << "Nothing to undo";
    }
    void eachHotKeyRunsItsCommand() {
        QFETCH(QString, name);
        QFETCH(QString, heard);
        QFETCH(QString, message);
        ProgramFixture f;
        QVERIFY(startSteered(f, m_tones));
        AuditionLog log(f);
        QStringList said;
        connect(&f.core().messenger(), &Messenger::statusChanged, this,
                [&said](const QString& text) { said << text; });
        QVERIFY(pressHotKey(f, name));
        // Nothing ran inside the backend's signal.
        QVERIFY(f.prompts.boxes.isEmpty());
        QVERIFY(!f.core().commands().isRunning());
        QVERIFY(log.heard.isEmpty());
        // A message of a hot key is no box: a notification, or the status line without one.
        const auto messageShown = [&] { return !message.isEmpty() && !said.filter(message).isEmpty(); };
        QVERIFY2(waitFor([&] { return messageShown() || !log.heard.isEmpty(); }, 10000),
                 qPrintable(said.join(QLatin1Char('|'))));
        QTest::qWait(300); // nothing else follows
        QCOMPARE(log.sequence(), heard);
        QCOMPARE(f.prompts.texts(), QStringList());
        QVERIFY(message.isEmpty() || messageShown());
        QCOMPARE(f.audition().state(), heard.isEmpty() ? Audition::State::Stopped : Audition::State::Playing);
    }

    // Identifiers the program never took (none, another program's) do nothing.
    void unknownIdentifiersDoNothing() {
        ProgramFixture f;
        QVERIFY(startSteered(f, m_tones));
        AuditionLog log(f);
        QVERIFY(waitHotKeyTaken(f, QStringLiteral("A00F4")));
        GlobalHotKeys* keys = hotKeysOf(f);
        emit keys->hotKeyPressed(0);
        emit keys->hotKeyPressed(keys->addAtom(QStringLiteral("another program's key")));
        QTest::qWait(500);
        QCOMPARE(log.sequence(), QString());
        QCOMPARE(f.audition().state(), Audition::State::Stopped);
        QCOMPARE(f.prompts.texts(), QStringList());
        // The program's own keys still work.
        QVERIFY(pressHotKey(f, QStringLiteral("A00F4")));
        QVERIFY(log.waitForIntros(1));
        QCOMPARE(log.sequence(), QStringLiteral("a"));
    }
};

QTEST_MAIN(TestHotKeyLoop)
#include "tst_hotkeyloop.moc"
