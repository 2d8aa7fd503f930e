#pragma once
// A reversible shift of a text against a short key, so that the list of sample files kept in
// the settings store is not plain to read. It hides; it does not protect.
//
// The shift works on the UTF-8 bytes of the text, so every path round-trips whatever its
// characters. The scrambled bytes (1 to 255) are kept as the characters with the same codes
// (Latin-1): a scrambled text has as many characters as its plain text has bytes.

#include <QByteArray>
#include <QString>

namespace Brindlecue {

// The key of the sample list.
inline constexpr char SampleKey[] = "dorvelin";
// The longest text (in UTF-8 bytes) the shift takes: its counter is a 16-bit signed number.
inline constexpr qsizetype MaxScrambledLength = 32767;

// The walks over bytes that the text operations use. Each byte c becomes c + k (minus 255 above 255), k being
// the key's byte at the next key position, which wraps to the key's start after its last byte;
// unscrambling takes c - k (plus 255 below 1).
// Throws AppError for an empty key or more than MaxScrambledLength bytes.
QByteArray ScrambleBytes(const QByteArray& bytes, const QByteArray& key);
QByteArray UnscrambleBytes(const QByteArray& bytes, const QByteArray& key);

// ScrambleBytes over the text's UTF-8 form, kept as Latin-1 characters.
QString ScrambleText(const QString& text, const QString& key);
// UnscrambleBytes over the text's characters read as bytes. Throws AppError as ScrambleBytes
// does, and for a text that no scrambled text can be (characters above code 255, or bytes that do
// not unscramble to UTF-8).
QString UnscrambleText(const QString& text, const QString& key);

} // namespace Brindlecue
