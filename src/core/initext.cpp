/*
 * Reads and edits settings text byte by byte. linesOf splits it into logical lines as QSettings
 * reads them, and sectionOf and unescapedKey name each line's section and key. withValue uses
 * these to find the key's line in the wanted section and splice in the value spelled by
 * escapedValue, or else to add a key line after the section's last entry, or a new section at the
 * end. damage uses the same line splitting to name the first thing that keeps the text from
 * reading as a settings file.
 */
#include "initext.h"

#include <optional>

#include <QList>
#include <QStringDecoder>

namespace Brindlecue::IniText {

namespace {

// One line as QSettings reads the file: a line break inside quotes or after a backslash
// belongs to the line. [begin, end) excludes the line break.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// One pass over the bytes; a quote toggles `quoted`, so a break between quotes stays inside the
// line, and CR LF is one break. Text ending in a break adds no empty last line. E.g. "a=1\r\nb=2"
// gives [0, 3) and [5, 8).
QList<Line> linesOf(const QByteArray& text) {
    QList<Line> lines;
    qsizetype begin = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text.at(i);
        if (ch == '\\') {
            // Skipping the next byte keeps an escaped quote from toggling `quoted` and an escaped
            // break from ending the line.
            ++i; // the escaped character (a line break too) stays in the line
        } else if (ch == '"') {
            quoted = !quoted;
        } else if ((ch == '\n' || ch == '\r') && !quoted) {
            lines.append({begin, i});
            if (ch == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
                ++i;
            }
            begin = i + 1;
        }
    }
    if (begin < text.size()) {
        lines.append({begin, text.size()});
    }
    return lines;
}

QByteArrayView viewOf(const QByteArray& text, const Line& line) {
    // Trimmed, so indented lines are recognised and a line of spaces is empty.
    return QByteArrayView(text).sliced(line.begin, line.end - line.begin).trimmed();
}

bool isComment(QByteArrayView line) {
    return line.startsWith(';') || line.startsWith('#');
}

// The section a header line opens, as QSettings names it ("" for [General]); nothing when the
// line is no header.
std::optional<QString> sectionOf(QByteArrayView line) {
    if (!line.startsWith('[')) {
        return std::nullopt;
    }
    // A header without ']' takes the rest of the line as its name, and the name is trimmed: "[
    // Audio ]" opens "Audio".
    const qsizetype close = line.indexOf(']');
    const QByteArrayView name = line.sliced(1, (close < 0 ? line.size() : close) - 1).trimmed();
    // [General], in any case, is the top-level section and gets the empty name; "[%General]" is a
    // section really named General, and withValue writes it back that way.
    if (name.compare("general", Qt::CaseInsensitive) == 0) {
        return QString();
    }
    if (name.compare("%general", Qt::CaseInsensitive) == 0) {
        return QStringLiteral("General");
    }
    return unescapedKey(name);
}

bool isHexDigit(char32_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

} // namespace

// Letters, digits, '_', '-' and '.' stay; '/' becomes a backslash; other characters up to 0xFF
// become %XX and higher ones %UXXXX, in upper-case hex. A space (0x20) gives "%20", U+00E9 gives
// "%E9".
QByteArray escapedKey(const QString& key) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    QByteArray spelled;
    spelled.reserve(key.size() * 3 / 2);
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == '/') {
            spelled += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                   ch == '_' || ch == '-' || ch == '.') {
            spelled += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            spelled += '%';
            spelled += Hex[ch / 16];
            spelled += Hex[ch % 16];
        } else {
            spelled += "%U";
            // Shifts 12, 8, 4 and 0 give the four hex digits of the UTF-16 unit, highest first; a
            // character outside the BMP comes as two surrogates, each spelled %U.
            for (int shift = 12; shift >= 0; shift -= 4) {
                spelled += Hex[(ch >> shift) & 0xF];
            }
        }
    }
    return spelled;
}

// Reverses escapedKey: a backslash gives '/', "%XX" or "%UXXXX" gives that character, and a '%'
// that does not begin a valid escape, or ends the text, stays as it is. "Volume%20Level" gives
// "Volume Level"; "100%" and "%zz" stay unchanged.
QString unescapedKey(QByteArrayView spelled) {
    const QString decoded = QString::fromUtf8(spelled);
    QString key;
    key.reserve(decoded.size());
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar ch = decoded.at(i);
        if (ch == QLatin1Char('\\')) {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != QLatin1Char('%') || i == decoded.size() - 1) {
            key += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded.at(first) == QLatin1Char('U')) {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // With fewer than `digits` characters left no parse is tried and ok stays false, so the
        // '%' is kept.
        const ushort code = first + digits <= decoded.size()
                                ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16)
                                : 0;
        if (!ok) {
            key += QLatin1Char('%');
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

// Bytes 0x80 and above are written as UTF-8, and a text holding ';', ',' or '=', or that starts or
// ends with a space after escaping, is put in quotes: "a;b" comes out as "a;b" in double quotes.
QByteArray escapedValue(const QString& value) {
    // As QSettings turns a text into a value: a text with a NUL is wrapped, one that begins
    // with "@" gets a second one (the file's own @-forms begin with one).
    QString text = value;
    if (text.contains(QChar::Null)) {
        text = QStringLiteral("@String(") + text + QLatin1Char(')');
    } else if (text.startsWith(QLatin1Char('@'))) {
        text.prepend(QLatin1Char('@'));
    }
    QByteArray spelled;
    spelled.reserve(text.size() * 3 / 2);
    bool needsQuotes = false;
    // After "\0" or a "\x.." escape, a following hex digit would be read as part of that escape,
    // so it is written as "\x.." too. The flag stays set, so a whole run of digits is escaped: NUL
    // followed by "12" gives \0\x31\x32.
    bool escapeNextIfHex = false;
    for (const char32_t ch : text.toUcs4()) {
        if (ch == ';' || ch == ',' || ch == '=') {
            needsQuotes = true;
        }
        if (escapeNextIfHex && isHexDigit(ch)) {
            spelled += "\\x" + QByteArray::number(static_cast<uint>(ch), 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (ch) {
        case '\0':
            spelled += "\\0";
            escapeNextIfHex = true;
            break;
        case '\a':
            spelled += "\\a";
            break;
        case '\b':
            spelled += "\\b";
            break;
        case '\f':
            spelled += "\\f";
            break;
        case '\n':
            spelled += "\\n";
            break;
        case '\r':
            spelled += "\\r";
            break;
        case '\t':
            spelled += "\\t";
            break;
        case '\v':
            spelled += "\\v";
            break;
        case '"':
        case '\\':
            spelled += '\\';
            spelled += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F || ch == 0x7F) {
                spelled += "\\x" + QByteArray::number(static_cast<uint>(ch), 16);
                escapeNextIfHex = true;
            } else if (ch < 0x80) {
                spelled += static_cast<char>(ch);
            } else {
                spelled += QString::fromUcs4(&ch, 1).toUtf8();
            }
        }
    }
    // Decided after escaping, so a space at either end survives QSettings trimming the value.
    if (needsQuotes || spelled.startsWith(' ') || spelled.endsWith(' ')) {
        spelled.prepend('"');
        spelled.append('"');
    }
    return spelled;
}

// Tracks the current section line by line. In the wanted section the header and each entry move
// insertAt to their end, so an added key follows the last entry even when comments or blank lines
// come after it. Every line whose key reads back as `key` gets the new value; the bytes between
// are copied up to `copied`, so the rest of the file stays byte for byte.
QByteArray withValue(const QByteArray& text, const QString& section, const QString& key,
                     const QString& value) {
    const QByteArray newValue = escapedValue(value);
    // Any CR LF in the file makes new lines use CR LF as well.
    const QByteArray lineBreak = text.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray result;
    result.reserve(text.size() + key.size() + newValue.size() + 16);
    QString current; // the section of the line at hand ("" before any header: [General])
    bool found = false;
    qsizetype copied = 0;
    qsizetype insertAt = -1; // after the last line of the section's last stretch
    for (const Line& line : linesOf(text)) {
        const QByteArrayView trimmed = viewOf(text, line);
        // Every header resets the section, so a section opened twice has two stretches, and a new
        // key goes after the last of them.
        if (const auto opened = sectionOf(trimmed)) {
            current = *opened;
            if (current == section) {
                insertAt = line.end;
            }
            continue;
        }
        if (current != section || trimmed.isEmpty()) {
            continue;
        }
        if (!isComment(trimmed)) {
            insertAt = line.end;
        }
        // An '=' found past line.end belongs to a later line, so this line has no value. In
        // "Volume%20Level = 3" the text before '=' trims to "Volume%20Level", which reads back as
        // "Volume Level".
        const qsizetype equals = text.indexOf('=', line.begin);
        if (equals < 0 || equals >= line.end || isComment(trimmed) ||
            unescapedKey(QByteArrayView(text).sliced(line.begin, equals - line.begin).trimmed()) != key) {
            continue;
        }
        // Copies up to and including '=' and then the new value; the old value up to the line's
        // end, with its spaces, is dropped, and its line break goes out with the next copied
        // stretch.
        result += QByteArrayView(text).sliced(copied, equals + 1 - copied);
        result += newValue;
        copied = line.end;
        found = true;
    }
    if (found) {
        result += QByteArrayView(text).sliced(copied);
        return result;
    }
    const QByteArray newLine = escapedKey(key) + '=' + newValue;
    if (insertAt >= 0) {
        // The section was seen but the key was not: a line break and the new line go in right
        // after the section's last entry, or after its header.
        return text.left(insertAt) + lineBreak + newLine + text.mid(insertAt);
    }
    result = text;
    // Neither the key nor the section was found: "[A]\nx=1" with key k of section "B" set to v
    // becomes "[A]\nx=1\n\n[B]\nk=v\n", with the missing break, a blank line, the header and the
    // entry added in that order.
    if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r')) {
        result += lineBreak;
    }
    if (!result.trimmed().isEmpty()) {
        result += lineBreak;
    }
    if (!section.isEmpty()) {
        // Written as [%General], because [General] would read back as the top-level section.
        result +=
            '[' +
            (section == QLatin1String("General") ? QByteArrayLiteral("%General") : escapedKey(section)) +
            ']' + lineBreak;
    }
    result += newLine + lineBreak;
    return result;
}

// Checks in this order and returns the first problem found: the UTF-8 encoding, then control
// characters, then each line's form.
QString damage(const QByteArray& text) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8(text);
    if (utf8.hasError()) {
        return QStringLiteral("it is not UTF-8 text");
    }
    for (const QChar ch : decoded) {
        // Tab, CR and LF are allowed; any other character below 0x20, NUL included, counts as
        // damage.
        if (ch.unicode() < 0x20 && ch != QLatin1Char('\n') && ch != QLatin1Char('\r') &&
            ch != QLatin1Char('\t')) {
            return QStringLiteral("it holds control characters");
        }
    }
    for (const Line& line : linesOf(text)) {
        const QByteArrayView trimmed = viewOf(text, line);
        if (trimmed.isEmpty() || isComment(trimmed)) {
            continue;
        }
        const bool header = trimmed.startsWith('[');
        // A header only needs a ']' somewhere and an entry only an '='; blank lines and comments
        // pass.
        if ((header && !trimmed.contains(']')) || (!header && !trimmed.contains('='))) {
            const qsizetype number = QByteArrayView(text).first(line.begin).count('\n') + 1;
            return QStringLiteral("its line %1 is neither a [section], a key=value nor a comment")
                .arg(number);
        }
    }
    return {};
}

} // namespace Brindlecue::IniText
