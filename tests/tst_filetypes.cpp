// The "File types" option: reading the option's text, the patterns and dialog filter made
// from it, the extension test; and a short file of each type, made by its own encoder, played
// by the real engine through a silent sink that keeps real time.

#include "core/audition/clsmusic.h"
#include "core/lists/filetypes.h"
#include "engine/mediaenginefactory.h"
#include "support/introsignals.h"
#include "support/tones.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

// Length of every test file in seconds. The duration the engine reports must lie within 0.15 s of
// it.
constexpr double ToneSeconds = 2.0;

// Runs an encoder to its end; a failure message names what went wrong.
bool encode(const QString& program, const QStringList& arguments, QString& failure) {
    // Channels are merged, so the `readAll` in the failure message holds both the program's error
    // output and its ordinary output.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot be launched at all is reported as not installed.
    if (!process.waitForStarted()) {
        failure = program + QStringLiteral(" is not installed (scripts/install-deps installs it)");
        return false;
    }
    // The run fails if it takes longer than 60 s, crashes, or ends with a nonzero exit code.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        failure = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

// A GStreamer encoding of `wav` into `out`, through the encoder and muxer named in `chain`.
QStringList gstEncoding(const QString& wav, const QString& chain, const QString& out) {
    // Each pipeline element and each "!" link is a separate argument to gst-launch-1.0. "-q" keeps
    // it quiet.
    QStringList arguments{QStringLiteral("-q"),
                          QStringLiteral("filesrc"),
                          QStringLiteral("location=") + wav,
                          QStringLiteral("!"),
                          QStringLiteral("wavparse"),
                          QStringLiteral("!"),
                          QStringLiteral("audioconvert"),
                          QStringLiteral("!")};
    // `chain` is split on spaces, so "avenc_aac ! mp4mux" becomes three arguments, the same form
    // as the fixed part.
    arguments << chain.split(QLatin1Char(' ')) << QStringLiteral("!") << QStringLiteral("filesink")
              << QStringLiteral("location=") + out;
    return arguments;
}

} // namespace

class TestFileTypes : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the WAV tone made in `eachTypePlays_data`. The WAV is the encoders' input, and it is
    // itself the file for the "wav" row. The temporary folder lives as long as the test object, so
    // files made in the data function are still there in the test function.
    QString m_wav;

private slots:
    // A row with an empty `tidy` expects the text to be refused. `why` is then a part of the
    // refusal's reason.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tidy"); // empty: refused
        QTest::addColumn<QString>("why");  // part of the reason when refused
        QTest::newRow("one") << "mp3"
                             << "mp3"
                             << "";
        QTest::newRow("all") << "mp3;flac;ogg;opus;m4a;wav;aac;wma"
                             << "mp3;flac;ogg;opus;m4a;wav;aac;wma"
                             << "";
        QTest::newRow("upper case") << "MP3;Flac"
                                    << "mp3;flac"
                                    << "";
        // Dots before a type, surrounding spaces and upper case are all removed from each item.
        QTest::newRow("spaces and dots") << "  .mp3 ; .FLAC;ogg  "
                                         << "mp3;flac;ogg"
                                         << "";
        // A space separates items just as a semicolon does.
        QTest::newRow("spaces between") << "mp3 flac"
                                        << "mp3;flac"
                                        << "";
        QTest::newRow("empty items") << ";mp3;;wav;"
                                     << "mp3;wav"
                                     << "";
        // Items that become equal after tidying are kept once, at the place of the first.
        QTest::newRow("repeated") << "mp3;MP3;.mp3;wav"
                                  << "mp3;wav"
                                  << "";
        QTest::newRow("order kept") << "wav;mp3"
                                    << "wav;mp3"
                                    << "";
        QTest::newRow("unknown") << "mp3;xyz"
                                 << ""
                                 << "\"xyz\" is not a file type";
        // The refusal quotes the item as the user typed it, with its dot and case.
        QTest::newRow("unknown keeps the user's spelling") << "mp3;.MoD"
                                                           << ""
                                                           << "\".MoD\"";
        QTest::newRow("wildcard is no type") << "*.mp3"
                                             << ""
                                             << "\"*.mp3\"";
        // Empty text and text made only of separators are refused with "No file type". They are
        // exempt from the check that the reason lists the known types.
        QTest::newRow("empty") << ""
                               << ""
                               << "No file type";
        QTest::newRow("only separators") << " ; . ;"
                                         << ""
                                         << "No file type";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QString, tidy);
        QFETCH(QString, why);
        const FileTypes::Parsed parsed = FileTypes::parse(text);
        // A refused text leaves `types` empty. Its reason names the bad item and, unless it is a
        // "No file type" case, lists all eight known types.
        if (tidy.isEmpty()) {
            QVERIFY(!parsed.types);
            QVERIFY2(parsed.why.contains(why), qPrintable(parsed.why));
            QVERIFY2(parsed.why.contains(QStringLiteral("mp3, flac, ogg, opus, m4a, wav, aac, wma")) ||
                         why.startsWith(QStringLiteral("No")),
                     qPrintable(parsed.why));
        } else {
            // An accepted text has no reason, and `text()` gives the tidy form: lower case,
            // semicolon-separated, in the order typed.
            QVERIFY2(parsed.types, qPrintable(parsed.why));
            QVERIFY(parsed.why.isEmpty());
            QCOMPARE(parsed.types->text(), tidy);
            // The tidy text reads back as the same choice.
            QCOMPARE(FileTypes::parse(tidy).types, parsed.types);
        }
    }

    void patternsAndFilter() {
        // A default-constructed `FileTypes` holds MP3 alone.
        const FileTypes mp3;
        QCOMPARE(mp3.text(), QStringLiteral("mp3"));
        QCOMPARE(mp3.patterns(), QStringList{QStringLiteral("*.mp3")});
        // MP3 alone keeps the dialog's filter as it always was.
        QCOMPARE(mp3.dialogFilter(), QStringLiteral("MP3 Files (*.mp3)"));

        const auto several = FileTypes::parse(QStringLiteral("MP3; flac;.ogg")).types;
        QVERIFY(several);
        QCOMPARE(several->patterns(),
                 (QStringList{QStringLiteral("*.mp3"), QStringLiteral("*.flac"), QStringLiteral("*.ogg")}));
        // Several types share one "Audio Files" filter, with their patterns space-separated in the
        // chosen order.
        QCOMPARE(several->dialogFilter(), QStringLiteral("Audio Files (*.mp3 *.flac *.ogg)"));
    }

    // Only the file name's last extension counts, compared without regard to case and as a whole
    // word.
    void matches_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matches");
        QTest::newRow("chosen") << "/music/a.mp3" << true;
        QTest::newRow("other case") << "/music/A.FlAc" << true;
        QTest::newRow("not chosen") << "/music/a.ogg" << false;
        QTest::newRow("last extension counts") << "/music/a.flac.txt" << false;
        QTest::newRow("extension inside the name") << "/music/a.mp3x" << false;
        // A dot in a folder name does not give the file an extension.
        QTest::newRow("dot in a folder only") << "/music.mp3/readme" << false;
        QTest::newRow("no extension") << "/music/mp3" << false;
        // A name that is only ".mp3" counts as having the extension mp3.
        QTest::newRow("name is only the extension") << "/music/.mp3" << true;
        QTest::newRow("ends with a dot") << "/music/a." << false;
    }
    void matches() {
        QFETCH(QString, path);
        QFETCH(bool, matches);
        // Every row tests against the same choice of mp3 and flac.
        const auto types = FileTypes::parse(QStringLiteral("mp3;flac")).types;
        QVERIFY(types);
        QCOMPARE(types->matches(path), matches);
    }

    // sox makes a mono, 16-bit, 44100 Hz, 440 Hz sine tone of `ToneSeconds` length. A failing
    // check here fails the whole test function, not one row.
    void eachTypePlays_data() {
        QVERIFY(m_dir.isValid());
        m_wav = m_dir.filePath(QStringLiteral("tone.wav"));
        QString failure;
        QVERIFY2(encode(QStringLiteral("sox"),
                        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                         QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                         QStringLiteral("16"), m_wav, QStringLiteral("synth"), QString::number(ToneSeconds),
                         QStringLiteral("sine"), QStringLiteral("440")},
                        failure),
                 qPrintable(failure));

        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("program"); // empty: the file is the tone itself or made by lame
        QTest::addColumn<QStringList>("arguments");
        // Gives tone.<type> in the temporary folder, the same path `eachTypePlays` looks for.
        const auto out = [this](const char* type) { return m_dir.filePath(QStringLiteral("tone.") + type); };
        // The mp3 file is made by `makeTone` in the test function, and the wav file is the sox
        // tone itself, so neither row runs a program.
        QTest::newRow("mp3") << "mp3" << QString() << QStringList();
        QTest::newRow("wav") << "wav" << QString() << QStringList();
        // "-f" lets flac overwrite an existing output file.
        QTest::newRow("flac") << "flac"
                              << "flac"
                              << QStringList{QStringLiteral("--silent"), QStringLiteral("-f"),
                                             QStringLiteral("-o"), out("flac"), m_wav};
        QTest::newRow("ogg") << "ogg"
                             << "oggenc"
                             << QStringList{QStringLiteral("--quiet"), QStringLiteral("-o"), out("ogg"),
                                            m_wav};
        // opusenc takes the input path before the output path, unlike the other encoders here.
        QTest::newRow("opus") << "opus"
                              << "opusenc" << QStringList{QStringLiteral("--quiet"), m_wav, out("opus")};
        // No command-line encoder for these three comes with Debian: GStreamer's (from libav) makes them.
        QTest::newRow("m4a") << "m4a"
                             << "gst-launch-1.0"
                             << gstEncoding(m_wav, QStringLiteral("avenc_aac ! mp4mux"), out("m4a"));
        // aacparse and the caps filter give a bare ADTS stream, so the .aac file has no container.
        QTest::newRow("aac") << "aac"
                             << "gst-launch-1.0"
                             << gstEncoding(
                                    m_wav,
                                    QStringLiteral("avenc_aac ! aacparse ! audio/mpeg,stream-format=adts"),
                                    out("aac"));
        QTest::newRow("wma") << "wma"
                             << "gst-launch-1.0"
                             << gstEncoding(m_wav, QStringLiteral("avenc_wmav2 ! asfmux"), out("wma"));
    }
    void eachTypePlays() {
        QFETCH(QString, type);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // Each type played here must also be one the option accepts.
        QVERIFY(FileTypes::parse(type).types);
        const QString path = m_dir.filePath(QStringLiteral("tone.") + type);
        if (type == QLatin1String("mp3")) {
            QVERIFY(makeTone(path, ToneSeconds, 440));
        } else if (!program.isEmpty()) {
            QString failure;
            QVERIFY2(encode(program, arguments, failure), qPrintable(failure));
        }
        // Every row, whichever way it was made, must leave a file at the path the player is given.
        QVERIFY(QFile::exists(path));

        useSilentRealTimeOutput();
        clsMusic player(createMediaEngine());
        IntroSignals heard(player);
        // The returned id ties the events that `heard` records to this start.
        const quint64 id = player.startIntro(path, 1.0);
        // Waits for Started. If the wait gives up, it accepts an already recorded Failed, so that
        // the next check reports the type by name instead of a bare timeout.
        QVERIFY(heard.waitFor(IntroEvent::Started, id) || heard.has(IntroEvent::Failed, id));
        QVERIFY2(heard.has(IntroEvent::Started, id), qPrintable(type + QStringLiteral(" did not play")));
        // The duration and the audio flag come from the facts carried by the Started event.
        const double duration = heard.event(IntroEvent::Started, id).facts.duration;
        QVERIFY2(std::abs(duration - ToneSeconds) < 0.15, qPrintable(QString::number(duration)));
        QVERIFY(heard.event(IntroEvent::Started, id).facts.hasAudio);
    }
};

QTEST_GUILESS_MAIN(TestFileTypes)
#include "tst_filetypes.moc"
