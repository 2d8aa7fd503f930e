/*
 * At start-up, checks each file the store reads and renames any that cannot be read back, with one
 * message per file for the user. damage decides whether a file is unreadable. setAsideIfDamaged
 * renames such a file to a free name from asideName. setAsideDamaged runs this over the store's
 * files and checks ini text only for the main settings file.
 */
#include "settingsrecovery.h"

#include "initext.h"
#include "settingsstore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace Brindlecue {

namespace {

// Why the file cannot be read back as the store's file; empty when it can.
QString damage(const QString& filePath, bool iniFormat) {
    const QFileInfo info(filePath);
    if (info.isDir()) {
        return QStringLiteral("it is a folder");
    }
    if (info.exists() && !info.isFile()) {
        return QStringLiteral("it is not a plain file"); // a FIFO would not even open
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // errorString gives the system's reason, such as a denied permission, and that reason goes
        // into the user's message.
        return file.errorString();
    }
    if (!iniFormat) {
        // A file that is not the ini file only has to open.
        return {};
    }
    // QSettings reads what it can of any file (and a later write would keep the rest), so the
    // text is checked for what this program writes.
    return IniText::damage(file.readAll());
}

} // namespace

std::optional<QString> SettingsRecovery::setAsideDamaged(const SettingsStore& store) {
    QStringList messages;
    const QStringList files = store.files();
    for (const QString& file : files) {
        // Only the main settings file is checked as ini text; the list files only need to open.
        if (auto message = setAsideIfDamaged(file, file == store.filePath())) {
            messages << *message;
        }
    }
    if (messages.isEmpty()) {
        return std::nullopt;
    }
    // The messages of several files are separated by a blank line.
    return messages.join(QStringLiteral("\n\n"));
}

std::optional<QString> SettingsRecovery::setAsideIfDamaged(const QString& filePath, bool iniFormat) {
    const QFileInfo info(filePath);
    // A dangling symbolic link reports that it does not exist, yet it still holds the name, so it
    // is checked too.
    if (!info.exists() && !info.isSymLink()) {
        return std::nullopt;
    }
    const QString why = damage(filePath, iniFormat);
    if (why.isEmpty()) {
        return std::nullopt;
    }
    const QString aside = asideName(filePath);
    // When the rename fails, the file stays where it is and the message warns that writes in this
    // run may overwrite it.
    if (!QFile::rename(filePath, aside)) {
        return QStringLiteral(
                   "The settings file %1 could not be read (%2), and it could not be moved aside either. "
                   "Brindlecue starts with default settings; the file is left as it is, but "
                   "settings changed in this run may overwrite it.")
            .arg(filePath, why);
    }
    return QStringLiteral("The settings file %1 could not be read (%2). It has been kept as %3, and "
                          "Brindlecue starts with default settings.")
        .arg(filePath, why, aside);
}

QString SettingsRecovery::asideName(const QString& filePath) {
    // The stamp has one-second precision, so two files set aside in the same second would get the
    // same name; the loop below separates them.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = filePath + QStringLiteral(".damaged-") + stamp;
    // Numbering starts at 2, giving "<stamp>-2", then "<stamp>-3". A dangling link is treated as a
    // taken name.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n) {
        candidate = filePath + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    return candidate;
}

} // namespace Brindlecue
