#include "pathtests.h"

#include "core/apperror.h"
#include "entrylistmodel.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Brindlecue::PathTests {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

bool PathExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    struct stat info {};
    return ::stat(nativePath(path).constData(), &info) == 0;
}

bool IsFolder(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    struct stat info {};
    return ::stat(nativePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
}

QString NormalizePath(const QString& path) {
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        result.append(path.at(i));
        if (path.at(i) == QLatin1Char('/') && i + 1 < path.size() && path.at(i + 1) == QLatin1Char('/')) {
            ++i; // the pair "//" becomes "/"; the scan goes on after the pair
        }
    }
    return result;
}

QStringList ListFiles(const QString& folder, const QString& pattern) {
    if (pattern.isEmpty()) {
        throw AppError(QStringLiteral("Bad file name or number: empty file pattern"));
    }
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/'))) {
        base.append(QLatin1Char('/'));
    }
    const QString wildcard = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    const QRegularExpression matcher(QRegularExpression::wildcardToRegularExpression(wildcard),
                                     QRegularExpression::CaseInsensitiveOption);

    QStringList names;
    const DirHandle dir(::opendir(nativePath(base).constData()));
    if (!dir) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0'))) {
            continue;
        }
        if (entry->d_type == DT_DIR) {
            continue;
        }
        const QString name = QFile::decodeName(raw);
        if (!matcher.match(name).hasMatch()) {
            continue;
        }
        // A regular file needs only the permission check that opening it would make (one call
        // relative to the open folder: folders of thousands of files list quickly); anything
        // else (a link, an unknown type, a name the encoding cannot carry, whose path would
        // not lead back to the file) is opened by its path to see what it is.
        const bool quickCheck = entry->d_type == DT_REG && QFile::encodeName(name) == QByteArrayView(raw);
        const bool openable = quickCheck ? ::faccessat(::dirfd(dir.get()), raw, R_OK, AT_EACCESS) == 0
                                         : FileExists(base + name);
        if (openable) {
            names.append(name);
        }
    }
    sortNaturally(names);
    return names;
}

QList<bool> PathsExist(const QStringList& paths) {
    QList<bool> exists(paths.size(), false);
    bool* answers = exists.data(); // one detach here; each thread then writes its own range
    const auto check = [&paths, answers](qsizetype first, qsizetype last) {
        for (qsizetype i = first; i < last; ++i) {
            answers[i] = PathExists(paths.at(i));
        }
    };
    constexpr qsizetype PathsPerThread = 8192;
    const auto threads =
        static_cast<qsizetype>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1U, 4U));
    if (paths.size() < 2 * PathsPerThread || threads == 1) {
        check(0, paths.size());
        return exists;
    }
    const qsizetype share = (paths.size() + threads - 1) / threads;
    {
        std::vector<std::jthread> workers;
        for (qsizetype first = share; first < paths.size(); first += share) {
            workers.emplace_back(check, first, std::min(paths.size(), first + share));
        }
        check(0, share);
    } // every worker has joined here
    return exists;
}

bool ListContainsText(const EntryListModel& list, const QString& text) {
    bool found = false;
    for (const QString& entry : list.entries()) {
        if (entry == text) {
            found = true;
        }
    }
    return found;
}

void sortNaturally(QStringList& names) {
    // The C locale's collator compares code points only; a file manager there still sorts naturally.
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

} // namespace Brindlecue::PathTests
