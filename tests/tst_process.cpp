// The real program as a process on a desktop of its own (a private X server and session bus):
// a termination signal closes the window properly, so the lists are saved as on a normal
// close. The program tells over its media-player interface (MPRIS) which file is current: the
// play list's first entry, once its lists are in. (A close during start-up: tst_form1 and the
// user-path test close_during_startup.)

#include "core/lists/listformats.h"
#include "core/settingsstore.h"
#include "support/waitfor.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>

#include <sys/stat.h>

using namespace Brindlecue;

namespace {

const QString PlayerService = QStringLiteral("org.mpris.MediaPlayer2.brindlecue");
const QString PlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");

// The program, started as a user starts it, with its output on the test's.
class RunningProgram {
public:
    RunningProgram() {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(BRINDLECUE_EXECUTABLE), {});
    }
    ~RunningProgram() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() { return m_process.waitForStarted(10000); }
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    // True when the program ended by itself, normally and with exit code 0, within the limit.
    bool endedWell(int limitMs) {
        return m_process.waitForFinished(limitMs) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

    // The address of the file it names as current; "" when it names none (no play list yet).
    static QString currentFile() {
        QDBusMessage call = QDBusMessage::createMethodCall(PlayerService, PlayerPath,
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Metadata");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return {};
        }
        const QVariant metadata = reply.arguments().constFirst().value<QDBusVariant>().variant();
        return qdbus_cast<QVariantMap>(metadata).value(QStringLiteral("xesam:url")).toString();
    }
    // Waits until its lists are in and the play list is built, with `first` its current entry.
    static bool waitReady(const QString& first) {
        const QString url = QUrl::fromLocalFile(first).toString(QUrl::FullyEncoded);
        return Testing::waitFor([&] { return currentFile() == url; }, 60000);
    }
    // Asks for another volume, without waiting for the answer.
    static void setVolume(double volume) {
        QDBusMessage call = QDBusMessage::createMethodCall(PlayerService, PlayerPath,
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Set"));
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume")
             << QVariant::fromValue(QDBusVariant(volume));
        QDBusConnection::sessionBus().asyncCall(call);
    }
    // Its event loop answers a question over the bus within `limitMs`.
    static bool answers(int limitMs) {
        QDBusMessage call = QDBusMessage::createMethodCall(PlayerService, PlayerPath,
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        return QDBusConnection::sessionBus().call(call, QDBus::Block, limitMs).type() ==
               QDBusMessage::ReplyMessage;
    }
    // True when the program was ended by a signal within the limit.
    bool endedBySignal(int limitMs) {
        return m_process.waitForFinished(limitMs) && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess m_process;
};

// The stored texts of both lists, as the settings files hold them.
QStringList storedLists(const SettingsStore& store) {
    return {store.read(QLatin1String(SettingsKeys::Files), QStringLiteral("<absent>")),
            store.read(QLatin1String(SettingsKeys::ListView3), QStringLiteral("<absent>"))};
}

void touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

} // namespace

class TestProcess : public QObject {
    Q_OBJECT

private slots:
    void init() {
        for (const QString& file : SettingsStore().files()) {
            QFile::remove(file);
        }
    }

    void aSignalSavesTheLists_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aSignalSavesTheLists() {
        QFETCH(int, signalNumber);
        const QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("a b.mp3"));
        touch(existing);
        SettingsStore store;
        // The missing file is dropped at start-up: only a save after that removes it from the store.
        store.write(QLatin1String(SettingsKeys::Files),
                    ListFormats::joinFiles({existing, dir.filePath(QStringLiteral("missing.mp3"))}));
        store.write(QLatin1String(SettingsKeys::ListView3), QStringLiteral("/music/;"));

        RunningProgram program;
        QVERIFY(program.started());
        QVERIFY(program.waitReady(existing));
        program.signal(signalNumber);
        QVERIFY(program.endedWell(20000));
        QCOMPARE(storedLists(store), QStringList({ListFormats::joinFiles({existing}), "/music/;"}));
    }

    // A program whose event loop does not answer (here a settings write waits for ever: the
    // settings file became a FIFO, as a file on a stalled mount never answers) does not end on
    // the first SIGTERM, which waits for the loop; a second one ends it, after saving the lists.
    void aSecondSignalEndsAProgramThatDoesNotAnswer() {
        const QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("a.mp3"));
        touch(existing);
        SettingsStore store;
        store.write(QLatin1String(SettingsKeys::Files), ListFormats::joinFiles({existing}));
        store.write(QLatin1String(SettingsKeys::ListView3), QStringLiteral("/music/;"));
        const QStringList stored = storedLists(store);

        RunningProgram program;
        QVERIFY(program.started());
        QVERIFY(program.waitReady(existing));
        QVERIFY(QFile::remove(store.filePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(store.filePath()).constData(), 0600), 0);
        program.setVolume(0.3);
        QVERIFY2(Testing::waitFor([] { return !RunningProgram::answers(500); }, 10000),
                 "the settings write did not hang the event loop");
        program.signal(SIGTERM);
        QVERIFY2(!program.endedWell(2000), "the program ended although its event loop was stuck");
        program.signal(SIGTERM);
        QVERIFY2(program.endedBySignal(10000), "a second SIGTERM did not end the program");
        QFile::remove(store.filePath());
        QCOMPARE(storedLists(store), stored);
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
