// The scrambled list of sample files: the byte arithmetic, round trips of any path, the
// first-run record and loading the samples into a list, with real folders and settings.

#include "core/apperror.h"
#include "core/settingsstore.h"
#include "core/lists/entrylistmodel.h"
#include "core/messenger.h"
#include "support/recordingprompts.h"
#include "support/recordingurlopener.h"
#include "core/samples/samplefiles.h"
#include "core/samples/textscrambling.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Brindlecue;
using Testing::RecordingPrompts;
using Testing::RecordingUrlOpener;

namespace {

// Builds a byte array from integer codes so that rows can name bytes above 127 as numbers; each
// int is narrowed to char, so 200 becomes the byte 0xC8.
QByteArray bytes(std::initializer_list<int> codes) {
    QByteArray result;
    for (const int code : codes) {
        result.append(static_cast<char>(code));
    }
    return result;
}

// Gives the sample key as text, the form ScrambleText and UnscrambleText take. Reading it as
// Latin-1 turns each key byte into one character.
QString key() {
    return QLatin1String(SampleKey);
}

// An application folder with a Samples folder holding the given files.
struct ProgramFolder {
    // The temporary folder, which is removed with everything in it when the ProgramFolder goes out
    // of scope.
    QTemporaryDir dir;
    // Opening each file for writing creates it empty. A failure stops the whole run through
    // qFatal, because every later check would run against a folder that is missing files.
    explicit ProgramFolder(const QStringList& samples) {
        QDir(dir.path()).mkdir(QStringLiteral("Samples"));
        for (const QString& name : samples) {
            QFile file(sample(name));
            if (!file.open(QIODevice::WriteOnly)) {
                qFatal("cannot make %s", qPrintable(file.fileName()));
            }
        }
    }
    QString path() const { return dir.path(); }
    // Joins the path with plain forward slashes, the same form the tests expect in the unscrambled
    // record and in the opened URL.
    QString sample(const QString& name) const { return dir.path() + QStringLiteral("/Samples/") + name; }
};

} // namespace

class TestSamples : public QObject {
    Q_OBJECT

private slots:
    // Removing the default settings file before every test function and data row means each one
    // starts with no stored snapshot. Separate SettingsStore objects share that file: one writes
    // and another reads the same value.
    void init() { QFile::remove(SettingsStore::defaultFilePath()); }

    void byteArithmetic_data() {
        QTest::addColumn<bool>("scramble");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("keyBytes");
        QTest::addColumn<QByteArray>("output");
        // 200 + 100 is 300. As the rows' names show, 255 is taken off a sum above 255, giving 45,
        // so results stay within 1..255.
        QTest::newRow("200 + 100 wraps by 255") << true << bytes({200}) << QByteArray("d") << bytes({45});
        // 156 + 100 is 256, and 256 - 255 is 1, so a scrambled byte is never 0.
        QTest::newRow("156 + 100 gives 1, not 0") << true << bytes({156}) << QByteArray("d") << bytes({1});
        // A sum of exactly 255 is not above 255, so it is kept as it is.
        QTest::newRow("150 + 105 stays 255") << true << bytes({150}) << QByteArray("i") << bytes({255});
        // Unscrambling runs the other way: 45 - 100 is -55, and adding 255 gives 200, the input of
        // the first row.
        QTest::newRow("45 - 100 gives 200") << false << bytes({45}) << QByteArray("d") << bytes({200});
        QTest::newRow("1 - 100 gives 156") << false << bytes({1}) << QByteArray("d") << bytes({156});
        // The nine equal input bytes meet the key's bytes in turn. The ninth output equals the
        // first, so the key starts over.
        QTest::newRow("ninth byte takes the key's first again")
            << true << QByteArray("aaaaaaaaa") << QByteArray(SampleKey)
            << bytes({197, 208, 211, 215, 198, 205, 202, 207, 197});
        QTest::newRow("empty scrambles to empty")
            << true << QByteArray() << QByteArray(SampleKey) << QByteArray();
        QTest::newRow("empty unscrambles to empty")
            << false << QByteArray() << QByteArray(SampleKey) << QByteArray();
    }
    void byteArithmetic() {
        QFETCH(bool, scramble);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, keyBytes);
        QFETCH(QByteArray, output);
        // One check serves both directions; the row's flag picks the function.
        QCOMPARE(scramble ? ScrambleBytes(input, keyBytes) : UnscrambleBytes(input, keyBytes), output);
    }

    void anyPathRoundTrips_data() {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("/opt/brindlecue/Samples/01 Morning Chords.mp3|/x/b.mp3");
        QTest::newRow("accents") << QStringLiteral("/home/zoë/Música/Ünïcødé façade.mp3");
        QTest::newRow("other scripts") << QStringLiteral("/home/用户/音乐/Привет ♫ مرحبا.mp3");
        QTest::newRow("outside the basic plane") << QStringLiteral("/music/\U0001F3B5 beat \U0001F941.mp3");
    }
    void anyPathRoundTrips() {
        QFETCH(QString, plain);
        const QString stored = ScrambleText(plain, key());
        // One stored character a UTF-8 byte, each a code the settings file can hold.
        QCOMPARE(stored.size(), plain.toUtf8().size());
        for (const QChar c : stored) {
            // This range follows from the arithmetic above, because no byte scrambles to 0.
            QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
        }
        QCOMPARE(UnscrambleText(stored, key()), plain);
        // And through the settings file itself.
        SettingsStore().write(QLatin1String(SettingsKeys::Snapshot), stored);
        QCOMPARE(
            UnscrambleText(SettingsStore().read(QLatin1String(SettingsKeys::Snapshot), QString()), key()),
            plain);
    }

    void everyScrambledCodeSurvivesTheSettingsFile() {
        // Covers codes 1..255, the full range scrambling can produce. Code 0 is left out because
        // scrambling never yields it.
        QString allCodes;
        for (char16_t code = 1; code <= 255; ++code) {
            allCodes.append(QChar(code));
        }
        SettingsStore().write(QLatin1String(SettingsKeys::Snapshot), allCodes);
        QCOMPARE(SettingsStore().read(QLatin1String(SettingsKeys::Snapshot), QString()), allCodes);
    }

    void badTextsFailClearly_data() {
        QTest::addColumn<bool>("scramble");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("message");
        // MaxScrambledLength is an inclusive bound: that many characters scramble, and one more
        // throws.
        QTest::newRow("too long") << true << QString(MaxScrambledLength + 1, QLatin1Char('a')) << key()
                                  << "too long";
        QTest::newRow("longest is fine")
            << true << QString(MaxScrambledLength, QLatin1Char('a')) << key() << QString();
        QTest::newRow("empty key") << true << QStringLiteral("a") << QString() << "key is empty";
        // A character above 255 cannot be a scrambled byte, so unscrambling reports the text as
        // damaged.
        QTest::newRow("character above 255") << false << QStringLiteral("ab\u20ac") << key() << "damaged";
        // Read as Latin-1, the scrambled 0xff unscrambles back to the lone byte 0xff, which is not
        // valid UTF-8.
        QTest::newRow("not UTF-8 once unscrambled")
            << false << QString::fromLatin1(ScrambleBytes(bytes({0xff}), SampleKey)) << key() << "damaged";
    }
    // A row with an empty message must not throw. A row with a message must throw an AppError
    // whose description contains it; if nothing is thrown, the QVERIFY2 inside the try fails.
    void badTextsFailClearly() {
        QFETCH(bool, scramble);
        QFETCH(QString, text);
        QFETCH(QString, keyText);
        QFETCH(QString, message);
        try {
            // The result is discarded, because only whether the call throws matters.
            scramble ? ScrambleText(text, keyText) : UnscrambleText(text, keyText);
            QVERIFY2(message.isEmpty(), "no failure");
        } catch (const AppError& error) {
            QVERIFY2(!message.isEmpty() && error.description().contains(message),
                     qPrintable(error.description()));
        }
    }

    void firstRunRecordsEveryFileInListingOrder() {
        const ProgramFolder program(
            {QStringLiteral("b.mp3"), QStringLiteral("notes.txt"), QStringLiteral("a.mp3")});
        SettingsStore settings;
        const SampleFiles samples(settings, program.path());
        QVERIFY(!samples.isRecorded());
        // The record holds the folder's files sorted by name rather than in creation order,
        // non-MP3 files included, joined by '|'.
        samples.RecordSampleList();
        QVERIFY(samples.isRecorded());
        const QString plain =
            UnscrambleText(settings.read(QLatin1String(SettingsKeys::Snapshot), QString()), key());
        QCOMPARE(plain, QStringList({program.sample(QStringLiteral("a.mp3")),
                                     program.sample(QStringLiteral("b.mp3")),
                                     program.sample(QStringLiteral("notes.txt"))})
                            .join(QLatin1Char('|')));
        // Three files give exactly two separators.
        QCOMPARE(plain.count(QLatin1Char('|')), 2);
    }

    void emptyOrMissingFolderStoresEmptyAndIsTakenAgain() {
        ProgramFolder program({});
        SettingsStore settings;
        const SampleFiles samples(settings, program.path());
        samples.RecordSampleList();
        // An empty folder stores an empty string instead of leaving the key absent. isRecorded
        // still stays false, so the list is taken again on a later call.
        QCOMPARE(settings.read(QLatin1String(SettingsKeys::Snapshot), QStringLiteral("<absent>")), QString());
        QVERIFY(!samples.isRecorded());

        // A Samples folder that does not exist also leaves nothing recorded.
        const SampleFiles noFolder(settings, program.path() + QStringLiteral("/elsewhere"));
        noFolder.RecordSampleList();
        QVERIFY(!noFolder.isRecorded());

        // The next start finds a file and takes the list.
        QFile(program.sample(QStringLiteral("late.mp3"))).open(QIODevice::WriteOnly);
        // Once a file is there, the same SampleFiles records it, and the record then holds only
        // late.mp3.
        samples.RecordSampleList();
        QCOMPARE(UnscrambleText(settings.read(QLatin1String(SettingsKeys::Snapshot), QString()), key()),
                 program.sample(QStringLiteral("late.mp3")));
    }

    void loadingTwiceAddsOnceAndAsksBothTimes() {
        const ProgramFolder program(
            {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
        SettingsStore settings;
        const SampleFiles samples(settings, program.path());
        samples.RecordSampleList();
        // Files put into the folder after the record are never offered; a vanished one is skipped.
        QFile(program.sample(QStringLiteral("later.mp3"))).open(QIODevice::WriteOnly);
        QVERIFY(QFile::remove(program.sample(QStringLiteral("b.mp3"))));

        // c.mp3 is already listed, so loading adds only a.mp3: b.mp3 is gone, and later.mp3 is not
        // in the record.
        EntryListModel list;
        list.add(program.sample(QStringLiteral("c.mp3")));
        RecordingPrompts prompts;
        Messenger messenger(prompts);
        // The first load answers No to opening the folder and the second answers Yes, so both
        // loads ask but only one URL is opened.
        prompts.yesNoAnswers << Prompts::Answer::No << Prompts::Answer::Yes;
        RecordingUrlOpener opener;

        samples.LoadSamples(list, messenger, opener);
        const QStringList expected = {program.sample(QStringLiteral("c.mp3")),
                                      program.sample(QStringLiteral("a.mp3"))};
        // Loaded entries follow the existing ones, in record order.
        QCOMPARE(list.entries(), expected);
        QVERIFY(opener.opened.isEmpty());

        // A second load adds nothing that is already listed.
        samples.LoadSamples(list, messenger, opener);
        QCOMPARE(list.entries(), expected);
        QCOMPARE(prompts.boxes.size(), 2);
        for (const auto& box : prompts.boxes) {
            QCOMPARE(box.title, QStringLiteral("Brindlecue"));
            QCOMPARE(box.text,
                     QStringLiteral("Would you like this software to open the folder where these sample "
                                    "files are stored (so that you can view them before working with "
                                    "them)?"));
        }
        QCOMPARE(opener.opened,
                 QList<QUrl>{QUrl::fromLocalFile(program.path() + QStringLiteral("/Samples/"))});
    }

    void nothingRecordedStillAsks() {
        SettingsStore settings;
        EntryListModel list;
        RecordingPrompts prompts;
        Messenger messenger(prompts);
        RecordingUrlOpener opener;
        // With neither a record nor a folder, loading adds nothing but still asks its question
        // once.
        SampleFiles(settings, QStringLiteral("/nonexistent")).LoadSamples(list, messenger, opener);
        QCOMPARE(list.count(), 0);
        QCOMPARE(prompts.boxes.size(), 1);
    }

    void damagedRecordOrUnopenableFolderFailsClearly() {
        const ProgramFolder program({QStringLiteral("a.mp3")});
        SettingsStore settings;
        const SampleFiles samples(settings, program.path());
        EntryListModel list;
        RecordingPrompts prompts;
        Messenger messenger(prompts);
        RecordingUrlOpener opener;

        // Characters above 255 make the stored record damaged. Loading throws, adds nothing, and
        // leaves the record as it was.
        settings.write(QLatin1String(SettingsKeys::Snapshot), QStringLiteral("\u4e00\u4e01"));
        QVERIFY_THROWS_EXCEPTION(AppError, samples.LoadSamples(list, messenger, opener));
        QCOMPARE(list.count(), 0);
        QCOMPARE(settings.read(QLatin1String(SettingsKeys::Snapshot), QString()),
                 QStringLiteral("\u4e00\u4e01"));

        // The next load adds a.mp3, which shows that this call replaced the damaged record.
        samples.RecordSampleList();
        prompts.yesNoAnswers << Prompts::Answer::Yes;
        opener.succeeds = false;
        samples.LoadSamples(list, messenger, opener);
        // Without a file manager the user is told the folder could not be opened.
        QCOMPARE(prompts.boxes.size(), 2);
        QVERIFY(prompts.boxes.last().text.contains(program.path() + QStringLiteral("/Samples/")));
        QVERIFY(prompts.boxes.last().text.contains(QStringLiteral("could not be opened")));
        QCOMPARE(list.count(), 1);
    }
};

// Runs without a GUI application, since these tests open no windows.
QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
