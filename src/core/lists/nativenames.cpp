/*
 * Finds and shows the on-disk bytes of an absolute path whose text holds U+FFFD and names nothing.
 * undecodable builds the native byte path one component at a time. For each component that holds
 * the replacement character, it lists the folder built so far and takes the entry whose decoded
 * name equals that text, then carries those bytes forward. shown renders the result with valid
 * UTF-8 kept as text and every other byte as \xNN.
 */
#include "nativenames.h"

#include "core/lists/pathtests.h"

#include <memory>

#include <dirent.h>

#include <QFile>
#include <QStringDecoder>

namespace Brindlecue::NativeNames {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The name of an entry of `folder` (native) whose decoded text is `text`.
std::optional<QByteArray> entryNamed(const QByteArray& folder, const QString& text) {
    // The first component's folder is still empty at this point, so the root is opened.
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.isEmpty() ? "/" : folder.constData()));
    if (!dir) {
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        // Entries are compared in readdir order, and the first whose decoded name matches is
        // taken.
        if (QFile::decodeName(entry->d_name) == text) {
            return QByteArray(entry->d_name);
        }
    }
    return std::nullopt;
}

// How many bytes the UTF-8 sequence at `at` takes, 0 when it is not one.
qsizetype sequenceLength(QByteArrayView bytes, qsizetype at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // The lead byte gives the length of a 1 to 4 byte UTF-8 sequence. A continuation byte or an
    // invalid lead gives 0, and so does a sequence that would run past the end.
    const qsizetype length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
    if (length == 0 || at + length > bytes.size()) {
        return 0;
    }
    // The bytes are decoded to check their continuation bytes, so a malformed sequence also gives
    // 0.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder(bytes.sliced(at, length));
    return decoder.hasError() ? 0 : length;
}

} // namespace

QString shown(QByteArrayView name) {
    QString text;
    qsizetype at = 0;
    while (at < name.size()) {
        if (const qsizetype length = sequenceLength(name, at); length > 0) {
            text += QString::fromUtf8(name.sliced(at, length));
            at += length;
        } else {
            // A byte outside any valid sequence becomes "\x" and two uppercase hex digits; byte 10
            // gives \x0A.
            const auto byte = static_cast<unsigned char>(name[at]);
            text += QStringLiteral("\\x") +
                    QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++at;
        }
    }
    return text;
}

std::optional<QString> undecodable(const QString& path) {
    if (!path.contains(QChar::ReplacementCharacter) || !path.startsWith(QLatin1Char('/')) ||
        PathTests::PathExists(path)) {
        return std::nullopt;
    }
    QByteArray real;
    bool replaced = false;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QByteArray name = QFile::encodeName(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            const auto entry = entryNamed(real, part);
            if (!entry) {
                return std::nullopt;
            }
            // When every matched entry has the same bytes as its encoded text, nothing is
            // returned.
            replaced = replaced || *entry != name;
            name = *entry;
        }
        real += '/' + name;
    }
    return replaced ? std::optional(shown(real)) : std::nullopt;
}

} // namespace Brindlecue::NativeNames
