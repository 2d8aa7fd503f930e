#pragma once
// Makes short MP3 files for tests: a sine tone (or a sweep) encoded with lame, written where the test
// asks (its temporary folder). Also points the player's output at a silent sink that
// plays in real time, so tests hear nothing and still take real time.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

#include <cmath>
#include <numbers>

namespace Brindlecue::Testing {

inline void useSilentRealTimeOutput() {
    qputenv("BRINDLECUE_AUDIO_SINK", "fakesink sync=true");
}

// Ranks every real sound output out, so that the desktop's default output has to fall back
// to a silent one, as on a machine without a sound device. Call before the engine starts.
inline void rankOutRealSoundOutputs() {
    qputenv("GST_PLUGIN_FEATURE_RANK",
            "pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,oss4sink:NONE,osssink:NONE");
}

enum class Encoding { ConstantBitRate, VariableWithoutHeader };

// Mono 44.1 kHz 16-bit samples (`pcm`) as an MP3 file at `path`; `lameOptions` go to lame as
// they are (tags: "--tt", "Title", ...). Returns false (with a warning) when lame is missing
// or fails.
inline bool encodeMp3(const QString& path, const QByteArray& pcm,
                      Encoding encoding = Encoding::ConstantBitRate, const QStringList& lameOptions = {}) {
    QStringList arguments{QStringLiteral("--quiet"),    QStringLiteral("-r"),
                          QStringLiteral("-s"),         QStringLiteral("44.1"),
                          QStringLiteral("--bitwidth"), QStringLiteral("16"),
                          QStringLiteral("--signed"),   QStringLiteral("--little-endian"),
                          QStringLiteral("-m"),         QStringLiteral("m")};
    if (encoding == Encoding::VariableWithoutHeader) {
        arguments << QStringLiteral("-V") << QStringLiteral("4") << QStringLiteral("-t");
    }
    arguments << lameOptions << QStringLiteral("-") << path;
    QProcess lame;
    // lame reads the tags on its command line in the locale's encoding: with no locale set
    // (as on a fresh server or in a container) it would cut them at the first non-ASCII letter.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    lame.setProcessEnvironment(environment);
    lame.start(QStringLiteral("lame"), arguments);
    if (!lame.waitForStarted()) {
        qWarning("lame is not installed (scripts/install-deps installs it)");
        return false;
    }
    lame.write(pcm);
    lame.closeWriteChannel();
    return lame.waitForFinished(30000) && lame.exitCode() == 0 && QFile::exists(path);
}

// `seconds` of a sine whose frequency goes from `fromHz` to `toHz` evenly (a sweep: every
// moment of the file sounds different, so a stretch of it tells where in the file it lies),
// mono 44.1 kHz, as an MP3 file at `path`.
inline bool makeSweep(const QString& path, double seconds, double fromHz, double toHz) {
    constexpr int Rate = 44100;
    const auto samples = static_cast<qsizetype>(seconds * Rate);
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double phase =
            2.0 * std::numbers::pi * (fromHz * t + (toHz - fromHz) * t * t / (2.0 * seconds));
        const auto value = static_cast<qint16>(12000.0 * std::sin(phase));
        pcm[2 * i] = static_cast<char>(value & 0xff);
        pcm[2 * i + 1] = static_cast<char>((value >> 8) & 0xff);
    }
    return encodeMp3(path, pcm);
}

// `seconds` of a `frequency` Hz sine, mono 44.1 kHz, as an MP3 file at `path`; `lameOptions`
// go to lame as they are (tags: "--tt", "Title", ...).
// Returns false (with a test failure message) when lame is missing or fails.
inline bool makeTone(const QString& path, double seconds, int frequency,
                     Encoding encoding = Encoding::ConstantBitRate, const QStringList& lameOptions = {}) {
    constexpr int Rate = 44100;
    const auto samples = static_cast<qsizetype>(seconds * Rate);
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < samples; ++i) {
        const auto value = static_cast<qint16>(
            12000.0 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / Rate));
        pcm[2 * i] = static_cast<char>(value & 0xff);
        pcm[2 * i + 1] = static_cast<char>((value >> 8) & 0xff);
    }
    return encodeMp3(path, pcm, encoding, lameOptions);
}

// One file "<name>.mp3" in `folder` per name, each `seconds` long with a tone of its own.
// Returns the paths, or an empty list when one could not be made.
inline QStringList makeTones(const QString& folder, const QStringList& names, double seconds) {
    QStringList paths;
    for (const QString& name : names) {
        paths << folder + QLatin1Char('/') + name + QStringLiteral(".mp3");
        if (!QFile::exists(paths.last()) &&
            !makeTone(paths.last(), seconds, 300 + 110 * static_cast<int>(paths.size()))) {
            return {};
        }
    }
    return paths;
}

// A file that is not media, named like one.
inline bool makeNonMedia(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("this is not an mp3 file\n") > 0;
}

} // namespace Brindlecue::Testing
