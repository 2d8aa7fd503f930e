#pragma once
// A file system of its own mounted on a folder for the length of a test, so that a move
// between it and the test's folder crosses file systems: a tmpfs, or where that cannot be
// mounted (or a disk is wanted: the desktop's trash refuses tmpfs) an ext2 image on a loop device. Needs the
// right to mount (root); without it, available() is false and why() says so, for the test to skip.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace Brindlecue::Testing {

struct MountOptions {
    bool readOnly = false;
    // An ext2 image on a loop device, never a tmpfs.
    bool disk = false;
};

class SecondFileSystem {
public:
    using Options = MountOptions;

    // Mounts on `folder` (made if missing), `megabytes` large.
    SecondFileSystem(const QString& folder, int megabytes, Options options = {})
        : m_folder(folder) {
        QDir().mkpath(folder);
        const bool readOnly = options.readOnly;
        QString tmpfs = QStringLiteral("not wanted");
        if (!options.disk && run(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QStringLiteral("size=%1m%2").arg(megabytes).arg(readOnly ? ",ro" : ""),
                                  QStringLiteral("tmpfs"), folder},
                                 tmpfs)) {
            m_mounted = true;
            return;
        }
        // A loop device with a small ext2 image.
        const QString image = folder + QStringLiteral(".img");
        QString loop;
        if (run(QStringLiteral("truncate"),
                {QStringLiteral("-s"), QStringLiteral("%1M").arg(megabytes), image}, loop) &&
            run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image}, loop) &&
            run(QStringLiteral("mount"),
                {QStringLiteral("-o"), readOnly ? QStringLiteral("loop,ro") : QStringLiteral("loop"), image,
                 folder},
                loop)) {
            m_mounted = true;
            m_image = image;
            // ext2 keeps its lost+found folder at the top; a test wants an empty folder.
            if (!readOnly) {
                QDir(folder + QStringLiteral("/lost+found")).removeRecursively();
            }
            return;
        }
        QFile::remove(image);
        m_why = QStringLiteral("no second file system can be mounted here (tmpfs: %1; loop device: %2)")
                    .arg(tmpfs.trimmed(), loop.trimmed());
    }
    ~SecondFileSystem() {
        if (m_mounted) {
            QString ignored;
            if (!run(QStringLiteral("umount"), {m_folder}, ignored)) {
                run(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder}, ignored);
            }
        }
        if (!m_image.isEmpty()) {
            QFile::remove(m_image);
        }
    }
    SecondFileSystem(const SecondFileSystem&) = delete;
    SecondFileSystem& operator=(const SecondFileSystem&) = delete;

    bool available() const { return m_mounted; }
    const QString& why() const { return m_why; }

private:
    static bool run(const QString& program, const QStringList& arguments, QString& output) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForStarted()) {
            output = program + QStringLiteral(" is not available");
            return false;
        }
        process.waitForFinished(30000);
        output = QString::fromLocal8Bit(process.readAll());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QString m_folder;
    QString m_image;
    QString m_why;
    bool m_mounted = false;
};

} // namespace Brindlecue::Testing
