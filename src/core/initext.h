#pragma once
// The settings file's text, changed one value at a time: the line of the key is rewritten (or
// added at the end of its section) the way QSettings writes it, and every other byte of the
// file stays as it was, so values this program does not know, comments and hand-made order
// survive. QSettings reads the result back; the text is then written with AtomicFile.

#include <QByteArray>
#include <QString>

namespace Brindlecue::IniText {

// `text` with `key` of `section` set to `value`.
QByteArray withValue(const QByteArray& text, const QString& section, const QString& key,
                     const QString& value);

// A key or section name as the file spells it ("Volume Level" is "Volume%20Level").
QByteArray escapedKey(const QString& key);
// A text value as the file spells it (quoted when it holds ';', ',' or '=' or ends in a space).
QByteArray escapedValue(const QString& value);
// A key or section name as spelled in the file, read back.
QString unescapedKey(QByteArrayView spelled);

// What is wrong with `text` as a settings file: bytes that are not UTF-8, control characters,
// or a line that is neither a section, a key with its value nor a comment. Empty when nothing is.
QString damage(const QByteArray& text);

} // namespace Brindlecue::IniText
