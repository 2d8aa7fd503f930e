// Writing the settings and lists on disks that fail: a full disk, a read-only one, a folder in
// the file's place leave the stored file whole as it was and say why; and a close whose last
// write hangs (the disk stops answering, as a stalled network mount does) ends in time.

#include "core/atomicfile.h"
#include "core/lists/entrylistmodel.h"
#include "core/settingsstore.h"
#include "support/programfixture.h"
#include "support/secondfilesystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Fills the disk of `folder` to the last byte.
void fill(const QString& folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, '\0');
    while (filler.write(block) == block.size()) {
    }
}

// A disk that stops answering for a while: its writes wait until it is thawed, at the latest
// after `limit` (so that a program that waits for it for ever is seen to, and goes on).
class Frozen {
public:
    Frozen(QString folder, std::chrono::milliseconds limit)
        : m_folder(std::move(folder)) {
        if (QProcess::execute(QStringLiteral("fsfreeze"), {QStringLiteral("-f"), m_folder}) != 0) {
            return;
        }
        m_frozen = true;
        m_timeLimit = std::thread([this, limit] {
            std::unique_lock lock(m_mutex);
            m_thawed.wait_for(lock, limit, [this] { return !m_frozen; });
            if (m_frozen) {
                QProcess::execute(QStringLiteral("fsfreeze"), {QStringLiteral("-u"), m_folder});
                m_frozen = false;
            }
        });
    }
    ~Frozen() {
        thaw();
        if (m_timeLimit.joinable()) {
            m_timeLimit.join();
        }
    }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;
    bool frozen() {
        const std::lock_guard lock(m_mutex);
        return m_frozen;
    }
    void thaw() {
        const std::lock_guard lock(m_mutex);
        if (m_frozen) {
            QProcess::execute(QStringLiteral("fsfreeze"), {QStringLiteral("-u"), m_folder});
            m_frozen = false;
        }
        m_thawed.notify_all();
    }

private:
    QString m_folder;
    std::mutex m_mutex;
    std::condition_variable m_thawed;
    bool m_frozen = false;
    std::thread m_timeLimit;
};

} // namespace

class TestStorage : public QObject {
    Q_OBJECT

private slots:
    void aFailedWriteLeavesTheFileAsItWas_data() {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<int>("error");
        QTest::newRow("full") << "full" << ENOSPC;
        QTest::newRow("read-only") << "read-only" << EROFS;
        QTest::newRow("a folder in the file's place") << "folder" << EISDIR;
    }
    void aFailedWriteLeavesTheFileAsItWas() {
        QFETCH(QString, disk);
        QFETCH(int, error);
        const QTemporaryDir dir;
        const QString mounted = dir.filePath(QStringLiteral("disk"));
        // Room enough for what is there, not for what comes.
        const SecondFileSystem second(mounted, 1);
        if (!second.available()) {
            QSKIP(qPrintable(second.why()));
        }
        const QString path = mounted + QStringLiteral("/Tarnwick/Brindlecue/Files");
        const QByteArray before("/music/a.mp3||MySeparator12||");
        QVERIFY(!AtomicFile::replace(path, before));
        if (disk == QLatin1String("full")) {
            fill(mounted);
        } else if (disk == QLatin1String("read-only")) {
            QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                       {QStringLiteral("-o"), QStringLiteral("remount,ro"), mounted}),
                     0);
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        }

        const auto failure = AtomicFile::replace(path, QByteArray(8192, 'x') + before);
        QVERIFY(failure.has_value());
        QCOMPARE(failure->error, error);
        QCOMPARE(failure->folder, QFileInfo(path).path());
        QVERIFY(!failure->cause().isEmpty());
        if (disk != QLatin1String("folder")) {
            QCOMPARE(readFile(path), before);
        }
        // Nothing half-written is left beside it.
        QCOMPARE(
            QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("Files")}));
    }

    // The close writes the lists on a thread of its own and waits for that a few seconds at
    // most: a disk that does not answer does not keep the program from ending, and the lists
    // stored before stay whole. Once the disk answers again, the close's lists are written.
    void aCloseWhoseWriteHangsEndsInTime() {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        const SecondFileSystem disk(config, 8, {.disk = true});
        if (!disk.available()) {
            QSKIP(qPrintable(disk.why()));
        }
        const QTemporaryDir music;
        const QStringList pieces = makeTones(music.path(), {"a", "b", "c"}, 2);
        QCOMPARE(pieces.size(), 3);
        ProgramFixture fixture;
        fixture.storeSession(pieces);
        QVERIFY(fixture.start());
        ProgramFixture::doubleClickEntry(fixture.window().ListView1, 3);
        QVERIFY(waitFor(
            [&] { return fixture.stored(SettingsKeys::Files) == ListFormats::joinFiles(pieces.mid(0, 2)); },
            10000));

        ProgramFixture::doubleClickEntry(fixture.window().ListView1, 2);
        QCOMPARE(fixture.files().entries(), pieces.mid(0, 1));
        Frozen frozen(config, std::chrono::seconds(20));
        if (!frozen.frozen()) {
            QSKIP("fsfreeze cannot freeze the settings disk here");
        }
        QElapsedTimer closing;
        closing.start();
        fixture.window().close();
        const qint64 took = closing.elapsed();
        QVERIFY2(frozen.frozen(),
                 qPrintable(QStringLiteral("the close waited for the disk (%1 ms)").arg(took)));
        frozen.thaw();
        QVERIFY(waitFor(
            [&] { return fixture.stored(SettingsKeys::Files) == ListFormats::joinFiles(pieces.mid(0, 1)); },
            10000));
    }
};

QTEST_MAIN(TestStorage)
#include "tst_storage.moc"
