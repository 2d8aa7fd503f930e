/*
 * Scrambles and unscrambles by adding or subtracting the key's bytes in turn, with a wrap that
 * keeps each result in 1..255. The text functions pass through UTF-8 and Latin-1 so that each
 * scrambled byte becomes one character with a code up to 255.
 */
#include "textscrambling.h"

#include "core/apperror.h"

#include <QStringDecoder>

namespace Brindlecue {

namespace {

// Shifts every byte by +k (direction 1) or -k (direction -1) and brings it back into 1..255.
QByteArray shift(const QByteArray& bytes, const QByteArray& keyBytes, int direction) {
    // An empty key would make the key-position modulo below divide by zero.
    if (keyBytes.isEmpty()) {
        throw AppError(QStringLiteral("Invalid procedure call or argument: the scrambling key is empty"));
    }
    if (bytes.size() > MaxScrambledLength) {
        throw AppError(QStringLiteral("Overflow: a text of %1 bytes is too long to scramble (at most %2)")
                           .arg(bytes.size())
                           .arg(MaxScrambledLength));
    }
    QByteArray result(bytes.size(), '\0');
    qsizetype keyPosition = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int c = static_cast<unsigned char>(bytes.at(i));
        const int k = static_cast<unsigned char>(keyBytes.at(keyPosition));
        keyPosition = (keyPosition + 1) % keyBytes.size();
        // With c = 200 and k = 100, scrambling gives 300, brought down to 45. Unscrambling 45 -
        // 100 gives -55, brought up to 200 again.
        int v = c + direction * k;
        if (v > 255) {
            v -= 255;
        } else if (v < 1) {
            v += 255;
        }
        result[i] = static_cast<char>(v);
    }
    return result;
}

} // namespace

QByteArray ScrambleBytes(const QByteArray& bytes, const QByteArray& key) {
    return shift(bytes, key, 1);
}

QByteArray UnscrambleBytes(const QByteArray& bytes, const QByteArray& key) {
    return shift(bytes, key, -1);
}

QString ScrambleText(const QString& text, const QString& key) {
    // Latin-1 turns each byte into the character with the same code, so the result has one
    // character per UTF-8 byte.
    return QString::fromLatin1(ScrambleBytes(text.toUtf8(), key.toUtf8()));
}

QString UnscrambleText(const QString& text, const QString& key) {
    for (const QChar character : text) {
        // A character above 255 cannot come from fromLatin1, and toLatin1 could not keep it as one
        // byte.
        if (character.unicode() > 255) {
            throw AppError(QStringLiteral("The scrambled text is damaged: it holds the character U+%1, "
                                          "which no scrambled text contains")
                               .arg(character.unicode(), 4, 16, QLatin1Char('0')));
        }
    }
    const QByteArray plain = UnscrambleBytes(text.toLatin1(), key.toUtf8());
    // Stateless decoding with hasError catches the invalid UTF-8 that a wrong key or a damaged
    // value leaves. A sequence cut off at the end counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder.decode(plain);
    if (decoder.hasError()) {
        throw AppError(QStringLiteral("The scrambled text is damaged or was made with another key: "
                                      "it does not unscramble to readable text"));
    }
    return result;
}

} // namespace Brindlecue
