#include "settingsstore.h"

#include <cerrno>
#include <mutex>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "core/atomicfile.h"
#include "core/initext.h"

namespace Brindlecue {

namespace {
constexpr char Section[] = "Brindlecue";

bool isListKey(const QString& key) {
    return key == QLatin1String(SettingsKeys::Files) || key == QLatin1String(SettingsKeys::ListView3);
}
} // namespace

// What copies of a store share: the small values not written yet, and who hears of writes.
struct SettingsStore::Shared {
    std::mutex mutex; // the held values, and the file while they are written
    QMap<QString, QString> held;
    // Apart: a list written while a settings write hangs (a stalled mount) still tells.
    std::mutex listening;
    WriteListener listener;
};

SettingsStore::SettingsStore()
    : SettingsStore(defaultFilePath()) {}

SettingsStore::SettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
    , m_shared(std::make_shared<Shared>()) {}

QString SettingsStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tarnwick.ini");
}

QString SettingsStore::listFilePath(const QString& key) const {
    if (!isListKey(key)) {
        return {};
    }
    QString base = m_filePath;
    if (base.endsWith(QLatin1String(".ini"))) {
        base.chop(4);
    }
    return base + QLatin1Char('/') + QLatin1String(Section) + QLatin1Char('/') + key;
}

QStringList SettingsStore::files() const {
    return {m_filePath, listFilePath(QLatin1String(SettingsKeys::Files)),
            listFilePath(QLatin1String(SettingsKeys::ListView3))};
}

QString SettingsStore::read(const QString& key, const QString& defaultValue) const {
    if (const QString listFile = listFilePath(key); !listFile.isEmpty()) {
        QFile file(listFile);
        if (!file.open(QIODevice::ReadOnly)) {
            return defaultValue;
        }
        return QString::fromUtf8(file.readAll());
    }
    {
        const std::lock_guard lock(m_shared->mutex);
        if (const auto held = m_shared->held.constFind(key); held != m_shared->held.cend()) {
            return *held;
        }
    }
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(Section));
    const QVariant value = settings.value(key);
    if (!value.isValid()) {
        return defaultValue;
    }
    // An ini value edited by hand as "a, b" reads back as a list: keep its text.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

QString SettingsStore::read(const QString& key, int defaultValue) const {
    return read(key, QString::number(defaultValue));
}

bool SettingsStore::write(const QString& key, const QString& text) {
    std::optional<StorageFailure> failure;
    if (const QString listFile = listFilePath(key); !listFile.isEmpty()) {
        failure = AtomicFile::replace(listFile, text.toUtf8());
    } else {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->held.insert(key, text);
        failure = writeHeld();
    }
    tell(failure);
    return !failure;
}

bool SettingsStore::hasHeld() const {
    const std::lock_guard lock(m_shared->mutex);
    return !m_shared->held.isEmpty();
}

bool SettingsStore::retry() {
    std::optional<StorageFailure> failure;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->held.isEmpty()) {
            return true;
        }
        failure = writeHeld();
    }
    tell(failure);
    return !failure;
}

void SettingsStore::setWriteListener(WriteListener listener) {
    const std::lock_guard lock(m_shared->listening);
    m_shared->listener = std::move(listener);
}

// Puts every held value into the ini file, in one replacement of the file. Called with the
// mutex held, so that two writes never interleave their reading and replacing of the file.
std::optional<StorageFailure> SettingsStore::writeHeld() {
    const QFileInfo info(m_filePath);
    QFile file(m_filePath);
    QByteArray text;
    if (info.exists()) {
        // Unreadable now: a write would lose the values it holds.
        if (info.isDir()) {
            return StorageFailure{info.absolutePath(), EISDIR};
        }
        if (!file.open(QIODevice::ReadOnly)) {
            return StorageFailure{info.absolutePath(), EACCES};
        }
        text = file.readAll();
        file.close();
    }
    QByteArray changed = text;
    for (auto it = m_shared->held.cbegin(); it != m_shared->held.cend(); ++it) {
        changed = IniText::withValue(changed, QLatin1String(Section), it.key(), it.value());
    }
    // The same value again (the start-up stores what it read) needs no write.
    if (changed != text || !info.exists()) {
        if (auto failure = AtomicFile::replace(m_filePath, changed)) {
            return failure;
        }
    }
    m_shared->held.clear();
    return std::nullopt;
}

void SettingsStore::tell(const std::optional<StorageFailure>& outcome) const {
    WriteListener listener;
    {
        const std::lock_guard lock(m_shared->listening);
        listener = m_shared->listener;
    }
    if (listener) {
        listener(outcome);
    }
}

} // namespace Brindlecue
