// The desktop's trash, for real, under the test's own XDG_DATA_HOME: a trashed file is put
// back where it was, exactly the item its move made (not another trashed later from the same
// path); nothing is ever overwritten; a file on another mount comes back from that mount's own
// trash, and a drive's trash folder is used only as the trash specification allows.

#include "platform/giotrash.h"
#include "support/filecontent.h"
#include "support/secondfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

QString homeTrash() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

} // namespace

class TestTrash : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    GioTrash m_trash;

    QString at(const QString& name) const { return m_dir->filePath(name); }

    // Trashes the file at `path` holding `content`; the item the move made.
    Trash::Item trashed(const QString& path, const QByteArray& content) {
        if (!writeFile(path, content)) {
            return {};
        }
        const Trash::Moved moved = m_trash.moveToTrash(path);
        return moved.why.isEmpty() && !QFileInfo::exists(path) ? moved.item : Trash::Item{};
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { QDir(homeTrash()).removeRecursively(); }

    void aTrashedFileComesBack() {
        // A name that must be percent-encoded in the trash record.
        const QString path = at(QStringLiteral("100% [odd] näme #1.mp3"));
        const Trash::Item item = trashed(path, "the tune");
        QVERIFY(item.isKnown());
        QCOMPARE(item.original, path);
        QCOMPARE(namesIn(homeTrash() + QStringLiteral("/files")).size(), 1);
        QVERIFY(QFileInfo::exists(item.record));

        QCOMPARE(m_trash.restore(item), QString());
        QCOMPARE(readFile(path), QByteArray("the tune"));
        // Neither the file nor its record is left in the trash.
        QVERIFY(namesIn(homeTrash() + QStringLiteral("/files")).isEmpty());
        QVERIFY(namesIn(homeTrash() + QStringLiteral("/info")).isEmpty());
        // Nothing more to put back.
        QVERIFY(QFile::remove(path));
        const QString why = m_trash.restore(item);
        QVERIFY2(why.contains(QStringLiteral("no longer in the trash")) && why.contains(path),
                 qPrintable(why));
    }

    // Three items in the trash come from one path; each comes back as itself, whatever was
    // trashed from that path after it.
    void exactlyTheItemTheMoveMadeComesBack() {
        const QString path = at(QStringLiteral("Song.mp3"));
        QList<Trash::Item> items;
        for (const char* content : {"first", "second", "third"}) {
            items.append(trashed(path, content));
            QVERIFY(items.last().isKnown());
        }
        for (const int which : {0, 2, 1}) {
            QCOMPARE(m_trash.restore(items[which]), QString());
            QCOMPARE(readFile(path), QByteArray(which == 0 ? "first" : which == 1 ? "second" : "third"));
            QVERIFY(QFile::remove(path));
        }
        QVERIFY(namesIn(homeTrash() + QStringLiteral("/files")).isEmpty());
        QVERIFY(namesIn(homeTrash() + QStringLiteral("/info")).isEmpty());
    }

    void whatStandsThereIsNeverOverwritten() {
        const QString path = at(QStringLiteral("Song.mp3"));
        const Trash::Item item = trashed(path, "trashed");
        QVERIFY(item.isKnown());
        QVERIFY(writeFile(path, "new"));

        const QString why = m_trash.restore(item);
        QVERIFY2(why.contains(QStringLiteral("Something now stands at")) && why.contains(path),
                 qPrintable(why));
        QCOMPARE(readFile(path), QByteArray("new"));
        QCOMPARE(namesIn(homeTrash() + QStringLiteral("/files")).size(), 1);
        QCOMPARE(namesIn(homeTrash() + QStringLiteral("/info")).size(), 1);

        // Once the place is free again, it comes back.
        QVERIFY(QFile::remove(path));
        QCOMPARE(m_trash.restore(item), QString());
        QCOMPARE(readFile(path), QByteArray("trashed"));
    }

    void aFolderThatIsGoneIsNotMadeAgain() {
        const QString folder = at(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        const Trash::Item item = trashed(folder + QStringLiteral("/Song.mp3"), "trashed");
        QVERIFY(item.isKnown());
        QVERIFY(QDir(folder).removeRecursively());
        const QString why = m_trash.restore(item);
        QVERIFY2(why.contains(folder) && why.contains(QStringLiteral("no longer exists")), qPrintable(why));
        QCOMPARE(namesIn(homeTrash() + QStringLiteral("/files")).size(), 1);
        QVERIFY(!QFileInfo::exists(folder));
    }

    // On another mount the file goes to that mount's own trash and comes back from it; but
    // only from a trash folder the trash specification allows, and only the item the move made.
    // Whatever was changed on the drive meanwhile, nothing else is put at the old path.
    void aDrivesTrashIsUsedOnlyAsTheSpecificationAllows_data() {
        QTest::addColumn<QString>("meddling");
        QTest::addColumn<QString>("why");
        QTest::newRow("none") << ""
                              << "";
        QTest::newRow("the trashed file replaced by a link elsewhere") << "link in files"
                                                                       << "no longer in the trash";
        QTest::newRow("another user's trash folder") << "owner"
                                                     << "belongs to someone else";
        QTest::newRow("a trash folder others may write to") << "mode"
                                                            << "others may write to";
        QTest::newRow("the trash folder a symbolic link") << "folder link"
                                                          << "is a symbolic link";
        QTest::newRow("the shared .Trash without its sticky bit") << "sticky"
                                                                  << "sticky bit";
    }
    void aDrivesTrashIsUsedOnlyAsTheSpecificationAllows() {
        QFETCH(QString, meddling);
        QFETCH(QString, why);
        const QString mount = at(QStringLiteral("disk"));
        // The desktop's trash refuses internal mounts such as tmpfs: a disk image it is.
        SecondFileSystem disk(mount, 4, SecondFileSystem::Options{.disk = true});
        if (!disk.available()) {
            QSKIP(qPrintable(disk.why()));
        }
        const QString uid = QString::number(::getuid());
        // A shared .Trash with the sticky bit is the first choice; without it, .Trash-$uid.
        const bool shared = meddling == QLatin1String("sticky");
        if (shared) {
            QVERIFY(QDir().mkpath(mount + QStringLiteral("/.Trash")));
            QCOMPARE(::chmod(QFile::encodeName(mount + QStringLiteral("/.Trash")).constData(), 01777), 0);
        }
        const QString mountTrash =
            mount + (shared ? QStringLiteral("/.Trash/") : QStringLiteral("/.Trash-")) + uid;
        const QString folder = mount + QStringLiteral("/Music");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/song.mp3");
        const Trash::Item item = trashed(path, "on the disk");
        QVERIFY(item.isKnown());
        QVERIFY(!QFileInfo::exists(homeTrash() + QStringLiteral("/files")));
        QCOMPARE(namesIn(mountTrash + QStringLiteral("/files")), QStringList{QStringLiteral("song.mp3")});

        const QString secret = at(QStringLiteral("secret"));
        QVERIFY(writeFile(secret, "not the user's song"));
        const QByteArray trashPath = QFile::encodeName(mountTrash);
        if (meddling == QLatin1String("link in files")) {
            const QString inTrash = mountTrash + QStringLiteral("/files/song.mp3");
            QVERIFY(QFile::remove(inTrash));
            QVERIFY(QFile::link(secret, inTrash));
        } else if (meddling == QLatin1String("owner")) {
            QCOMPARE(::chown(trashPath.constData(), ::getuid() + 1000, ::getgid()), 0);
        } else if (meddling == QLatin1String("mode")) {
            QCOMPARE(::chmod(trashPath.constData(), 0777), 0);
        } else if (meddling == QLatin1String("folder link")) {
            const QString real = mount + QStringLiteral("/elsewhere");
            QVERIFY(QDir().rename(mountTrash, real));
            QVERIFY(QFile::link(real, mountTrash));
        } else if (shared) {
            QCOMPARE(::chmod(QFile::encodeName(mount + QStringLiteral("/.Trash")).constData(), 0777), 0);
        }

        const QString said = m_trash.restore(item);
        if (why.isEmpty()) {
            QCOMPARE(said, QString());
            QCOMPARE(readFile(path), QByteArray("on the disk"));
            QVERIFY(namesIn(mountTrash + QStringLiteral("/files")).isEmpty());
            QVERIFY(namesIn(mountTrash + QStringLiteral("/info")).isEmpty());
            return;
        }
        QVERIFY2(said.contains(why), qPrintable(said));
        QFileInfo left(path);
        QVERIFY2(!left.exists() && !left.isSymLink(), "something was put at the old path");
        QCOMPARE(readFile(secret), QByteArray("not the user's song"));
    }
};

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
