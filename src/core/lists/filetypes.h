#pragma once
// The "File types" option: which kinds of audio file the program lists and plays. Read from
// a text such as "mp3" (the default) or "mp3;flac;ogg", it gives the wildcard patterns of the
// folder scan, the file dialog's filter and the test whether a path is one of them.

#include <QString>
#include <QStringList>

#include <optional>

namespace Brindlecue {

class FileTypes {
public:
    // Only "mp3".
    FileTypes();

    struct Parsed;
    // Reads a list of extensions separated by ";" (or spaces), in any case, each with or
    // without a leading dot ("MP3; .flac"). Repeated types count once. Refuses an empty list
    // and a type the program does not play, saying why.
    static Parsed parse(const QString& text);

    // Every type the program can play, in the order the option lists them.
    static const QStringList& known();

    // The chosen extensions, lower case, in the order given: {"mp3", "flac"}.
    const QStringList& extensions() const { return m_extensions; }
    // The option's text again, in its tidy form: "mp3;flac".
    QString text() const;
    // Wildcard patterns for the folder scan: {"*.mp3", "*.flac"}.
    QStringList patterns() const;
    // The file dialog's filter: "Audio Files (*.mp3 *.flac)".
    QString dialogFilter() const;
    // The name in `path` ends in one of the extensions (case-insensitive).
    bool matches(const QString& path) const;

    bool operator==(const FileTypes&) const = default;

private:
    explicit FileTypes(QStringList extensions);

    QStringList m_extensions;
};

struct FileTypes::Parsed {
    // Set when the text was accepted.
    std::optional<FileTypes> types;
    // Why it was refused; empty when accepted.
    QString why;
};

} // namespace Brindlecue
