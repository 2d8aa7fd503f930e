/*
 * Parses the "File types" option text into a list of extensions without repeats, each lower case
 * and taken from the fixed playable set, and derives three things from that list: the folder
 * scan's wildcard patterns, the file dialog's filter and a per-path extension test. Apart from the
 * default constructor, which holds only "mp3", and copies, parse is the only way to build a
 * FileTypes, since the list constructor is private. Every other method only reads m_extensions.
 */
#include "filetypes.h"

#include <utility>

#include <QRegularExpression>

namespace Brindlecue {

FileTypes::FileTypes()
    : m_extensions{QStringLiteral("mp3")} {}

FileTypes::FileTypes(QStringList extensions)
    : m_extensions(std::move(extensions)) {}

const QStringList& FileTypes::known() {
    static const QStringList types{QStringLiteral("mp3"),  QStringLiteral("flac"), QStringLiteral("ogg"),
                                   QStringLiteral("opus"), QStringLiteral("m4a"),  QStringLiteral("wav"),
                                   QStringLiteral("aac"),  QStringLiteral("wma")};
    return types;
}

// Splits on any run of ";" or whitespace, lower-cases each item and strips all leading dots, so
// "..MP3" becomes "mp3". An item made only of dots is skipped. The first unknown item ends the
// parse, and the reason quotes it as typed. Example: "MP3; .flac mp3" gives {"mp3", "flac"}.
FileTypes::Parsed FileTypes::parse(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    QStringList chosen;
    const QStringList items = text.split(separators, Qt::SkipEmptyParts);
    for (const QString& item : items) {
        QString type = item.toLower();
        while (type.startsWith(QLatin1Char('.'))) {
            type.remove(0, 1);
        }
        if (type.isEmpty()) {
            continue;
        }
        if (!known().contains(type)) {
            return {std::nullopt, QStringLiteral("\"%1\" is not a file type Brindlecue can play. "
                                                 "The types it plays are: %2.")
                                      .arg(item, known().join(QStringLiteral(", ")))};
        }
        if (!chosen.contains(type)) {
            chosen << type;
        }
    }
    // Also reached when the text is blank, only separators (";;") or only dots (". ..").
    if (chosen.isEmpty()) {
        return {std::nullopt,
                QStringLiteral("No file type is named. Name at least one, for example \"mp3\".")};
    }
    return {FileTypes(std::move(chosen)), {}};
}

QString FileTypes::text() const {
    return m_extensions.join(QLatin1Char(';'));
}

QStringList FileTypes::patterns() const {
    QStringList result;
    result.reserve(m_extensions.size());
    for (const QString& extension : m_extensions) {
        result << QStringLiteral("*.") + extension;
    }
    return result;
}

QString FileTypes::dialogFilter() const {
    // MP3 alone keeps the filter the dialog always had.
    if (m_extensions == QStringList{QStringLiteral("mp3")}) {
        return QStringLiteral("MP3 Files (*.mp3)");
    }
    return QStringLiteral("Audio Files (%1)").arg(patterns().join(QLatin1Char(' ')));
}

// The last dot must come after the last slash, so "/a.b/track" has no extension and fails, while
// "x.MP3" matches "mp3". A name ending in "." leaves an empty extension, which matches no chosen
// type.
bool FileTypes::matches(const QString& path) const {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash) {
        return false;
    }
    const QStringView extension = QStringView(path).mid(dot + 1);
    for (const QString& chosen : m_extensions) {
        if (extension.compare(chosen, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace Brindlecue
