// The desktop's trash, for real, under the test's own XDG_DATA_HOME: a trashed file is put
// back where it was; of several trashed from one path the one trashed last; nothing is ever
// overwritten; and a file on another mount comes back from that mount's own trash.

#include "platform/giotrash.h"
#include "support/filecontent.h"
#include "support/secondfilesystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

QString homeTrash() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// Gives a trash record another deletion date.
bool redate(const QString& record, const QByteArray& date) {
    QByteArray text = readFile(record);
    const qsizetype at = text.indexOf("DeletionDate=");
    if (at < 0) {
        return false;
    }
    const qsizetype end = text.indexOf('\n', at);
    text.replace(at, (end < 0 ? text.size() : end) - at, "DeletionDate=" + date);
    return writeFile(record, text);
}

} // namespace

class TestTrash : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    GioTrash m_trash;

    QString at(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { QDir(homeTrash()).removeRecursively(); }

    void aTrashedFileComesBack() {
        // A name that must be percent-encoded in the trash record.
        const QString path = at(QStringLiteral("100% [odd] näme #1.mp3"));
        QVERIFY(writeFile(path, "the tune"));
        QCOMPARE(m_trash.moveToTrash(path), QString());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(namesIn(homeTrash() + QStringLiteral("/files")).size(), 1);

        QCOMPARE(m_trash.restore(path), QString());
        QCOMPARE(readFile(path), QByteArray("the tune"));
        // Neither the file nor its record is left in the trash.
        QVERIFY(namesIn(homeTrash() + QStringLiteral("/files")).isEmpty());
        QVERIFY(namesIn(homeTrash() + QStringLiteral("/info")).isEmpty());
        // Nothing more to put back.
        const QString why = m_trash.restore(path);
        QVERIFY2(why.contains(QStringLiteral("Nothing trashed from")) && why.contains(path), qPrintable(why));
    }

    // Three items in the trash come from one path, one from another folder with the same name.
    void theOneTrashedLastComesBackFirst() {
        const QString path = at(QStringLiteral("Song.mp3"));
        const QString otherFolder = at(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(otherFolder));
        const QString sameName = otherFolder + QStringLiteral("/Song.mp3");
        QVERIFY(writeFile(sameName, "same name elsewhere"));
        QCOMPARE(m_trash.moveToTrash(sameName), QString());
        for (const char* content : {"first", "second", "third"}) {
            QVERIFY(writeFile(path, content));
            QCOMPARE(m_trash.moveToTrash(path), QString());
        }
        // The dates, not the order of trashing, decide: "second" counts as trashed last.
        const QString records = homeTrash() + QStringLiteral("/info/");
        QStringList names = namesIn(records);
        QCOMPARE(names.size(), 4);
        const QDateTime written = QDateTime::currentDateTime().addDays(-1);
        for (const QString& name : names) {
            const QByteArray file = readFile(homeTrash() + QStringLiteral("/files/") + name.chopped(10));
            const QByteArray date = file == "second" ? "2030-01-01T10:00:00" : "2020-06-01T10:00:00";
            QVERIFY(redate(records + name, date));
            QFile record(records + name);
            QVERIFY(record.open(QIODevice::ReadWrite));
            QVERIFY(record.setFileTime(file == "third" ? written.addSecs(1) : written,
                                       QFileDevice::FileModificationTime));
        }

        QCOMPARE(m_trash.restore(path), QString());
        QCOMPARE(readFile(path), QByteArray("second"));
        QVERIFY(QFile::remove(path));
        // Of two with the same date, the one whose record was written last.
        QCOMPARE(m_trash.restore(path), QString());
        QCOMPARE(readFile(path), QByteArray("third"));
        QVERIFY(QFile::remove(path));
        QCOMPARE(m_trash.restore(path), QString());
        QCOMPARE(readFile(path), QByteArray("first"));
        QVERIFY(QFile::remove(path));
        QVERIFY(!m_trash.restore(path).isEmpty());
        QCOMPARE(readFile(sameName), QByteArray("(unreadable)"));
        QCOMPARE(m_trash.restore(sameName), QString());
        QCOMPARE(readFile(sameName), QByteArray("same name elsewhere"));
    }

    void whatStandsThereIsNeverOverwritten() {
        const QString path = at(QStringLiteral("Song.mp3"));
        QVERIFY(writeFile(path, "trashed"));
        QCOMPARE(m_trash.moveToTrash(path), QString());
        QVERIFY(writeFile(path, "new"));

        const QString why = m_trash.restore(path);
        QVERIFY2(why.contains(QStringLiteral("Something now stands at")) && why.contains(path),
                 qPrintable(why));
        QCOMPARE(readFile(path), QByteArray("new"));
        QCOMPARE(namesIn(homeTrash() + QStringLiteral("/files")).size(), 1);
        QCOMPARE(namesIn(homeTrash() + QStringLiteral("/info")).size(), 1);

        // Once the place is free again, it comes back.
        QVERIFY(QFile::remove(path));
        QCOMPARE(m_trash.restore(path), QString());
        QCOMPARE(readFile(path), QByteArray("trashed"));
    }

    void aRecordWithoutItsFileIsNothingToRestore() {
        const QString path = at(QStringLiteral("Song.mp3"));
        QVERIFY(writeFile(path, "trashed"));
        QCOMPARE(m_trash.moveToTrash(path), QString());
        QVERIFY(QDir(homeTrash() + QStringLiteral("/files")).removeRecursively());
        QVERIFY(!m_trash.restore(path).isEmpty());
        QVERIFY(!QFileInfo::exists(path));
    }

    void aFolderThatIsGoneIsNotMadeAgain() {
        const QString folder = at(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/Song.mp3");
        QVERIFY(writeFile(path, "trashed"));
        QCOMPARE(m_trash.moveToTrash(path), QString());
        QVERIFY(QDir(folder).removeRecursively());
        const QString why = m_trash.restore(path);
        QVERIFY2(why.contains(folder) && why.contains(QStringLiteral("no longer exists")), qPrintable(why));
        QCOMPARE(namesIn(homeTrash() + QStringLiteral("/files")).size(), 1);
    }

    void aFileOnAnotherMountComesBackFromThatMountsTrash() {
        const QString mount = at(QStringLiteral("disk"));
        // The desktop's trash refuses internal mounts such as tmpfs: a disk image it is.
        SecondFileSystem disk(mount, 4, SecondFileSystem::Options{.disk = true});
        if (!disk.available()) {
            QSKIP(qPrintable(disk.why()));
        }
        const QString folder = mount + QStringLiteral("/music");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/Song.mp3");
        QVERIFY(writeFile(path, "on the disk"));
        QCOMPARE(m_trash.moveToTrash(path), QString());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(homeTrash() + QStringLiteral("/files")));

        QCOMPARE(m_trash.restore(path), QString());
        QCOMPARE(readFile(path), QByteArray("on the disk"));
        const QString mountTrash = mount + QStringLiteral("/.Trash-") + QString::number(::getuid());
        QVERIFY(namesIn(mountTrash + QStringLiteral("/files")).isEmpty());
        QVERIFY(namesIn(mountTrash + QStringLiteral("/info")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
