/*
 * Keeps string settings in one ini-format file, all under a single group. Each call opens the file
 * anew through QSettings. A missing key reads as the given default. A write syncs at once and
 * throws AppError if QSettings then reports an error.
 */
#include "settingsstore.h"

#include "apperror.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace Brindlecue {

namespace {
constexpr char Section[] = "Brindlecue";
} // namespace

SettingsStore::SettingsStore()
    : m_filePath(defaultFilePath())
{
}

SettingsStore::SettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString SettingsStore::defaultFilePath()
{
    // The file sits in the user's generic configuration folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tarnwick.ini");
}

QString SettingsStore::read(const QString& key, const QString& defaultValue) const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(Section));
    const QVariant value = settings.value(key);
    if (!value.isValid()) {
        return defaultValue;
    }
    // An ini value edited by hand as "a, b" reads back as a list: keep its text.
    if (value.typeId() == QMetaType::QStringList) {
        // The parts are joined back with commas, so the value keeps being text.
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

QString SettingsStore::read(const QString& key, int defaultValue) const
{
    // The number default becomes text, so a default of 5 reads back as "5" when the key is absent.
    return read(key, QString::number(defaultValue));
}

void SettingsStore::write(const QString& key, const QString& text)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(Section));
    settings.setValue(key, text);
    settings.endGroup();
    settings.sync();
    // Only checked after sync(), because that is when the file is actually written.
    if (settings.status() != QSettings::NoError) {
        throw AppError(QStringLiteral("Cannot write the setting \"%1\" to %2").arg(key, m_filePath));
    }
}

} // namespace Brindlecue
