#pragma once
// Songs whose form is known, for tests of the hook: rendered by the project's own
// scripts/make-songs (MIDI through FluidSynth, encoded with lame) into the test's folder, with
// the times of their sections.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace Brindlecue::Testing {

struct Section {
    QString label;
    double start = 0.0;
    double end = 0.0;
};

struct Song {
    QString path;
    double seconds = 0.0;
    QList<Section> sections;

    bool inChorus(double at) const {
        for (const Section& section : sections) {
            if (section.label == QLatin1String("chorus") && section.start <= at && at < section.end) {
                return true;
            }
        }
        return false;
    }
    QString choruses() const {
        QStringList times;
        for (const Section& section : sections) {
            if (section.label == QLatin1String("chorus")) {
                times << QStringLiteral("%1-%2 s").arg(section.start, 0, 'f', 1).arg(section.end, 0, 'f', 1);
            }
        }
        return times.join(QStringLiteral(", "));
    }
};

// The sound font scripts/install-deps installs for the tests, so every machine renders the
// same songs.
inline constexpr char TestSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Renders the short song (about a minute and a half) of `seed` into `folder`, or with
// `throughComposed` a piece of about a minute that repeats nothing. Empty path (and a
// warning) when it could not be made.
inline Song renderSong(const QString& folder, int seed, bool throughComposed = false) {
    QStringList arguments{QStringLiteral(BRINDLECUE_SOURCE_DIR "/scripts/make-songs"),
                          QStringLiteral("--short"),
                          QStringLiteral("--first"),
                          QString::number(seed),
                          QStringLiteral("--soundfont"),
                          QLatin1String(TestSoundFont)};
    if (throughComposed) {
        arguments << QStringLiteral("--through-composed");
    }
    arguments << folder;
    QProcess make;
    make.start(QStringLiteral("python3"), arguments);
    if (!make.waitForFinished(120000) || make.exitCode() != 0) {
        qWarning(
            "scripts/make-songs failed (scripts/install-deps installs fluidsynth, a sound font and lame): %s",
            make.readAllStandardError().constData());
        return {};
    }
    Song song;
    song.path = QString::fromUtf8(make.readAllStandardOutput()).trimmed();
    QFile facts(song.path.chopped(4) + QStringLiteral(".json"));
    if (!facts.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QJsonObject description = QJsonDocument::fromJson(facts.readAll()).object();
    song.seconds = description.value(QStringLiteral("duration")).toDouble();
    for (const QJsonValue& value : description.value(QStringLiteral("sections")).toArray()) {
        const QJsonObject section = value.toObject();
        song.sections.append({section.value(QStringLiteral("label")).toString(),
                              section.value(QStringLiteral("start")).toDouble(),
                              section.value(QStringLiteral("end")).toDouble()});
    }
    return song;
}

} // namespace Brindlecue::Testing
