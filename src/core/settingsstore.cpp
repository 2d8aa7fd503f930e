#include "settingsstore.h"

#include "apperror.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace Brindlecue {

namespace {
constexpr char Section[] = "Brindlecue";

bool isListKey(const QString& key) {
    return key == QLatin1String(SettingsKeys::Files) || key == QLatin1String(SettingsKeys::ListView3);
}
} // namespace

SettingsStore::SettingsStore()
    : m_filePath(defaultFilePath()) {}

SettingsStore::SettingsStore(QString filePath)
    : m_filePath(std::move(filePath)) {}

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

void SettingsStore::write(const QString& key, const QString& text) {
    if (const QString listFile = listFilePath(key); !listFile.isEmpty()) {
        QFileInfo(listFile).dir().mkpath(QStringLiteral("."));
        QSaveFile file(listFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
            throw AppError(QStringLiteral("Cannot write the setting \"%1\" to %2: %3")
                               .arg(key, listFile, file.errorString()));
        }
        return;
    }
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(Section));
    settings.setValue(key, text);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        throw AppError(QStringLiteral("Cannot write the setting \"%1\" to %2").arg(key, m_filePath));
    }
}

} // namespace Brindlecue
