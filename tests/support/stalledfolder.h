#pragma once
// A folder whose listing hangs until the test lets it go, as a folder on a stalled network
// mount does: an empty file system of its own (FUSE, spoken directly on /dev/fuse) mounted
// at the folder, which answers every question about the folder itself at once but holds each
// request to open it for listing. So a test can act while a scan still runs, however fast the
// machine, and then let the scan end (the folder turns out empty).
//
// Mounting needs root (as CI runs); elsewhere available() is false and the test skips.

#include <linux/fuse.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace Brindlecue::Testing {

class StalledFolder {
public:
    // Mounts the stalled file system at `path` (made when missing).
    explicit StalledFolder(const QString& path)
        : m_path(QFile::encodeName(path)) {
        if (::geteuid() != 0 || !QDir().mkpath(path)) {
            return;
        }
        m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_fd < 0) {
            return;
        }
        const QByteArray options = "fd=" + QByteArray::number(m_fd) + ",rootmode=40755,user_id=0,group_id=0";
        if (::mount("stalled", m_path.constData(), "fuse.stalled", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_serving = std::thread([this] { serve(); });
    }
    ~StalledFolder() {
        if (m_fd < 0) {
            return;
        }
        release();
        ::umount2(m_path.constData(), MNT_DETACH);
        m_stop = true;
        m_serving.join();
        ::close(m_fd);
    }
    StalledFolder(const StalledFolder&) = delete;
    StalledFolder& operator=(const StalledFolder&) = delete;

    bool available() const { return m_fd >= 0; }
    // How many listings are held now.
    int held() {
        const std::lock_guard lock(m_mutex);
        return static_cast<int>(m_held.size());
    }
    // Lets every held listing go on, and those to come.
    void release() {
        const std::lock_guard lock(m_mutex);
        m_stalled = false;
        for (const quint64 unique : m_held) {
            openedFolder(unique);
        }
        m_held.clear();
    }

private:
    void serve() {
        std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 128 * 1024);
        while (!m_stop) {
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) {
                continue;
            }
            const ssize_t size = ::read(m_fd, buffer.data(), buffer.size());
            if (size < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT)) {
                continue;
            }
            if (size < static_cast<ssize_t>(sizeof(fuse_in_header))) {
                return; // unmounted
            }
            fuse_in_header header;
            std::memcpy(&header, buffer.data(), sizeof header);
            answer(header, buffer.data() + sizeof header);
        }
    }

    void answer(const fuse_in_header& header, const char* body) {
        switch (header.opcode) {
        case FUSE_INIT: {
            fuse_init_in in;
            std::memcpy(&in, body, sizeof in);
            fuse_init_out out{};
            out.major = FUSE_KERNEL_VERSION;
            out.minor = std::min<uint32_t>(in.minor, FUSE_KERNEL_MINOR_VERSION);
            out.max_readahead = in.max_readahead;
            out.max_background = 16;
            out.congestion_threshold = 12;
            out.max_write = 128 * 1024;
            out.time_gran = 1;
            reply(header.unique, 0, &out, sizeof out);
            return;
        }
        case FUSE_GETATTR: {
            fuse_attr_out out{};
            out.attr.ino = FUSE_ROOT_ID;
            out.attr.mode = S_IFDIR | 0755;
            out.attr.nlink = 2;
            out.attr.blksize = 4096;
            reply(header.unique, 0, &out, sizeof out);
            return;
        }
        case FUSE_OPENDIR: {
            const std::lock_guard lock(m_mutex);
            if (m_stalled) {
                m_held.push_back(header.unique);
            } else {
                openedFolder(header.unique);
            }
            return;
        }
        case FUSE_STATFS: {
            fuse_statfs_out out{};
            out.st.bsize = 4096;
            out.st.namelen = 255;
            reply(header.unique, 0, &out, sizeof out);
            return;
        }
        case FUSE_READDIR: // empty: no entries
        case FUSE_RELEASEDIR:
        case FUSE_ACCESS:
        case FUSE_FLUSH:
        case FUSE_RELEASE:
            reply(header.unique, 0, nullptr, 0);
            return;
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT: // the held request stays held until release()
        case FUSE_DESTROY:
            return;
        case FUSE_LOOKUP:
            reply(header.unique, -ENOENT, nullptr, 0);
            return;
        default:
            reply(header.unique, -ENOSYS, nullptr, 0);
            return;
        }
    }

    void openedFolder(quint64 unique) {
        fuse_open_out out{};
        out.fh = 1;
        reply(unique, 0, &out, sizeof out);
    }

    void reply(quint64 unique, int error, const void* payload, std::size_t size) {
        std::vector<char> message(sizeof(fuse_out_header) + size);
        fuse_out_header header{static_cast<uint32_t>(message.size()), error, unique};
        std::memcpy(message.data(), &header, sizeof header);
        if (size > 0) {
            std::memcpy(message.data() + sizeof header, payload, size);
        }
        // A reply to a request the kernel gave up on (interrupted) is refused: nothing to do.
        [[maybe_unused]] const ssize_t written = ::write(m_fd, message.data(), message.size());
    }

    QByteArray m_path;
    int m_fd = -1;
    std::thread m_serving;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    bool m_stalled = true;
    std::vector<quint64> m_held;
};

} // namespace Brindlecue::Testing
