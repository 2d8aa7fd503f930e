#include "settingsrecovery.h"

#include "settingsstore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace Brindlecue {

namespace {

bool isReadable(const QString& filePath, bool iniFormat) {
    const QFileInfo info(filePath);
    if (info.isDir()) {
        return false;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    file.close();
    if (!iniFormat) {
        return true;
    }
    const QSettings settings(filePath, QSettings::IniFormat);
    return settings.status() == QSettings::NoError;
}

} // namespace

std::optional<QString> SettingsRecovery::setAsideDamaged(const SettingsStore& store) {
    QStringList messages;
    const QStringList files = store.files();
    for (const QString& file : files) {
        if (auto message = setAsideIfDamaged(file, file == store.filePath())) {
            messages << *message;
        }
    }
    if (messages.isEmpty()) {
        return std::nullopt;
    }
    return messages.join(QStringLiteral("\n\n"));
}

std::optional<QString> SettingsRecovery::setAsideIfDamaged(const QString& filePath, bool iniFormat) {
    const QFileInfo info(filePath);
    if (!info.exists() && !info.isSymLink()) {
        return std::nullopt;
    }
    if (isReadable(filePath, iniFormat)) {
        return std::nullopt;
    }
    const QString aside = asideName(filePath);
    if (!QFile::rename(filePath, aside)) {
        return QStringLiteral(
                   "The settings file %1 could not be read, and it could not be moved aside either. "
                   "Brindlecue starts with default settings; the file is left as it is, but "
                   "settings changed in this run may overwrite it.")
            .arg(filePath);
    }
    return QStringLiteral("The settings file %1 could not be read. It has been kept as %2, and Brindlecue "
                          "starts with default settings.")
        .arg(filePath, aside);
}

QString SettingsRecovery::asideName(const QString& filePath) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = filePath + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n) {
        candidate = filePath + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    return candidate;
}

} // namespace Brindlecue
