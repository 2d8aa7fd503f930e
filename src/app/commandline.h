#pragma once
// The program's command line: `brindlecue [--start] [FILE|FOLDER|file:URL ...]`. Files go to
// the file list, folders to the folder list; --start also starts the audition. --help and
// --version answer and end the program.

#include <QStringList>

class QCoreApplication;

namespace Brindlecue {

struct CommandLine {
    // Absolute local paths, in the order given.
    QStringList paths;
    bool start = false;
    // Arguments that name no local file (a web address, say), with why.
    QStringList refused;

    // Parses the application's arguments; ends the program for --help, --version and an unknown option.
    static CommandLine parse(const QCoreApplication& application);
    // Whether the raw arguments ask only for text (--help, --version): those are answered
    // without a window, so they work with no display (a terminal, ssh, a package's checks).
    static bool asksOnlyForText(int argc, const char* const* argv);
    // One argument as an absolute local path; empty when it names no local file.
    static QString localPath(const QString& argument);
};

} // namespace Brindlecue
