/*
 * Turns the program's arguments into local paths and a start flag. parse runs Qt's parser, then
 * sends each positional argument through localPath: a non-empty result goes to paths and an empty
 * one puts the argument, unchanged, in refused. asksOnlyForText works on the raw argv alone, with
 * no Qt object needed.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <string_view>

namespace Brindlecue {

QString CommandLine::localPath(const QString& argument) {
    // An empty argument names nothing, so parse lists it among the refused.
    if (argument.isEmpty()) {
        return {};
    }
    // A file manager's "Open With" gives file: addresses; a path is taken as a path, whatever
    // characters it holds.
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // Only an address QUrl takes as a local file becomes a path; any other file: address
        // yields empty and is refused.
        const QUrl url(argument);
        return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    }
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (scheme.match(argument).hasMatch()) {
        return {};
    }
    // Relative paths resolve against the current directory, and cleanPath drops . and .. and
    // doubled slashes: music/../a.mp3 run from /home/x becomes /home/x/a.mp3.
    return QDir::cleanPath(QDir::current().absoluteFilePath(argument));
}

bool CommandLine::asksOnlyForText(int argc, const char* const* argv) {
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--") {
            return false; // what follows are paths
        }
        if (argument == "-h" || argument == "-?" || argument == "--help" || argument == "--help-all" ||
            argument == "-v" || argument == "--version") {
            return true;
        }
    }
    return false;
}

CommandLine CommandLine::parse(const QCoreApplication& application) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays the first seconds of each music file of a list, one after another."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Start playing the intros."));
    parser.addOption(start);
    parser.addPositionalArgument(
        QStringLiteral("paths"),
        QStringLiteral("Files to add to the file list and folders to add to the folder list."),
        QStringLiteral("[FILE|FOLDER...]"));
    // process prints the help or version text and exits, and it exits on an unknown option too, so
    // the lines below run only for a real start.
    parser.process(application);

    CommandLine line;
    line.start = parser.isSet(start);
    // Arguments keep their given order in both paths and refused.
    for (const QString& argument : parser.positionalArguments()) {
        const QString path = localPath(argument);
        if (path.isEmpty()) {
            line.refused.append(argument);
        } else {
            line.paths.append(path);
        }
    }
    return line;
}

} // namespace Brindlecue
