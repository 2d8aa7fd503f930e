/*
 * Tests the settings store and the recovery of damaged settings files, on real files in temporary
 * folders. Most cases write through one SettingsStore and read back through a fresh one on the
 * same path, so every check crosses a round trip to disk. Other cases put bytes on disk by hand
 * and compare the file's exact bytes after one store write. SettingsRecovery is checked to rename
 * a damaged file, folder or FIFO to a "….damaged-*" name beside it, naming that path in its
 * message, and to return no message for healthy or missing files.
 */
#include "core/settingsrecovery.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Brindlecue;

namespace {

// A failed QVERIFY here returns from this helper only; the calling test keeps running, already
// marked as failed.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A text of the literal's every character, a NUL too.
template <std::size_t N> QString withNul(const char (&literal)[N]) {
    // N counts the literal's closing NUL, so N - 1 drops just that one, while embedded NULs stay
    // because the length is passed rather than found by scanning: withNul("a\0b") has N = 4 and
    // gives 3 characters.
    return QString::fromUtf8(literal, N - 1);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as a marker text, so a comparison with expected content
    // fails instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Each _data slot fills the rows of the slot of the same name without the suffix, which then runs
// once per row.
class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void userStoreLivesUnderXdgConfigHome() {
        // The test does not set XDG_CONFIG_HOME itself, so the expected path depends on the
        // environment the run is given.
        const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tarnwick.ini");
        QCOMPARE(SettingsStore::defaultFilePath(), expected);
        SettingsStore store;
        store.write(QStringLiteral("Volume Level"), QStringLiteral("73"));
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Values go under the [Brindlecue] section, which opens a file the store created.
        QVERIFY(content.startsWith("[Brindlecue]"));
        // A fresh store, so "73" comes from disk; the int default 50 would come back as the text
        // "50".
        QCOMPARE(SettingsStore().read(QStringLiteral("Volume Level"), 50), QStringLiteral("73"));
    }

    void absentKeyGivesDefaultAndEmptyStaysEmpty() {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        // A default given as a number comes back as its text.
        QCOMPARE(store.read(QStringLiteral("Option1"), 1), QStringLiteral("1"));
        QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("10")), QStringLiteral("10"));
        // An empty value is stored as a value: the read below gives the empty text, not the
        // default "10".
        store.write(QStringLiteral("Text1"), QString());
        QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("10")), QString());
    }

    // The lists keep their text in files of their own; the small values are written into the
    // ini file by the store and read back by QSettings.
    void textsSurviveExactly_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char*, QString>> texts{
            {"spaces around", QStringLiteral("  /music/a b.mp3  ")},
            {"separators", QStringLiteral("/a;b/;/c|d.mp3||MySeparator12||")},
            {"ini syntax", QStringLiteral("[x]=y #z ;w \"q\" @Variant(1) a, b")},
            {"at sign first", QStringLiteral("@String(x)")},
            {"line breaks", QStringLiteral("line\none\r\ntwo\rthree")},
            {"control characters", withNul("a\x01"
                                           "b\x1f"
                                           "7\x7f"
                                           "c\ttab\0"
                                           "0nul")},
            {"non-ASCII", QString::fromUtf8("/música/Ünïcødé 曲 🎵.mp3")},
            {"backslashes", QStringLiteral("C:\\\\x\\y")},
            {"empty", QString()},
            {"long", QString(100000, QLatin1Char('x'))},
        };
        // 3 keys times 10 texts make 30 rows, named like "Files: empty"; "Files" is a list key
        // kept in a file of its own, and the last key tests spaces and a slash.
        for (const char* key : {"Files", "Text1", "Key with spaces/and a slash"}) {
            for (const auto& [name, text] : texts) {
                QTest::addRow("%s: %s", key, name) << QString::fromLatin1(key) << text;
            }
        }
    }
    void textsSurviveExactly() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        QVERIFY(SettingsStore(path).write(key, text));
        // The "<absent>" default tells a missing key apart from a stored empty text.
        QCOMPARE(SettingsStore(path).read(key, QStringLiteral("<absent>")), text);
        // A write of another value keeps this one as it is.
        QVERIFY(SettingsStore(path).write(QStringLiteral("Other"), text + QStringLiteral("!")));
        QCOMPARE(SettingsStore(path).read(key, QStringLiteral("<absent>")), text);
    }

    // A value changes on its own line: what the program does not know (other sections, keys,
    // comments, spellings by hand) stays as it was, and the value read back is the new one.
    void aWriteChangesOnlyItsLine_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("known key") << QByteArray("; mine\n[Brindlecue]\nText1=3\nOption1=1\n")
                                   << QByteArray("; mine\n[Brindlecue]\nText1=12\nOption1=1\n");
        // The indent and the spelling up to '=' stay, while the old value and the comment after it
        // on that line are replaced: "  Text1 = 3 ; a comment" becomes "  Text1 =12".
        QTest::newRow("spelled by hand") << QByteArray("[Brindlecue]\n  Text1 = 3 ; a comment\n# another\n")
                                         << QByteArray("[Brindlecue]\n  Text1 =12\n# another\n");
        QTest::newRow("new key at the end of its section")
            << QByteArray("[Brindlecue]\nOption1=1\n\n[Other]\nText1=kept\n")
            << QByteArray("[Brindlecue]\nOption1=1\nText1=12\n\n[Other]\nText1=kept\n");
        // The last line lacks a newline; the store adds one, a blank line and the new section.
        QTest::newRow("no section yet")
            << QByteArray("[General]\nx=1") << QByteArray("[General]\nx=1\n\n[Brindlecue]\nText1=12\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray("[Brindlecue]\nText1=12\n");
        // New lines take the file's own \r\n ends.
        QTest::newRow("Windows line ends") << QByteArray("[Brindlecue]\r\nOption1=1\r\n")
                                           << QByteArray("[Brindlecue]\r\nOption1=1\r\nText1=12\r\n");
        // A quoted value that runs over two lines is replaced whole by one line.
        QTest::newRow("value over two lines") << QByteArray("[Brindlecue]\nText1=\"1\n2\"\nOption1=1\n")
                                              << QByteArray("[Brindlecue]\nText1=12\nOption1=1\n");
    }
    void aWriteChangesOnlyItsLine() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tarnwick.ini"));
        writeFile(path, before);
        QVERIFY(SettingsStore(path).write(QStringLiteral("Text1"), QStringLiteral("12")));
        // Compared byte for byte, so spacing and line ends count.
        QCOMPARE(readFile(path), after);
        QCOMPARE(SettingsStore(path).read(QStringLiteral("Text1"), QString()), QStringLiteral("12"));
    }

    void handEditedListValueReadsAsText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Brindlecue]\nText1=1, 5\n");
        file.close();
        // The comma makes QSettings read a list; the expected text is its items joined by a bare
        // comma.
        QCOMPARE(SettingsStore(path).read(QStringLiteral("Text1"), QString()), QStringLiteral("1,5"));
    }

    void damagedFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("healthy") << QByteArray("[Brindlecue]\nText1=7\n") << false;
        QTest::newRow("comments, blank lines, Windows line ends")
            << QByteArray("# mine\r\n\r\n[Brindlecue]\r\n; note\r\nText1 = 7\r\n") << false;
        QTest::newRow("unterminated section")
            << QByteArray("[Brindlecue\nFiles=/a.mp3||MySeparator12||\n") << true;
        QTest::newRow("a line without a value") << QByteArray("[Brindlecue]\nText1\n") << true;
        QTest::newRow("not UTF-8") << QByteArray("[Brindlecue]\nText1=\xff\xfe\n") << true;
        // The length 23 is passed so the \0 and the newline after it stay: 13 bytes of header, 8
        // of "Text1=7\n", then 2.
        QTest::newRow("a NUL") << QByteArray("[Brindlecue]\nText1=7\n\0\n", 23) << true;
        // A fixed seed gives the same bytes on every run, so a failure repeats.
        QRandomGenerator random(19);
        QByteArray garbage(2000, Qt::Uninitialized);
        // 2000 / 4 = 500 words of 32 bits fill the 2000 bytes exactly.
        random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
        QTest::newRow("2,000 random bytes") << garbage << true;
    }
    void damagedFileIsKeptAside() {
        QFETCH(QByteArray, content);
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tarnwick.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        // A message means the file was set aside; no message means it was left in place.
        const auto message = SettingsRecovery::setAsideIfDamaged(path);
        QCOMPARE(message.has_value(), damaged);
        if (!damaged) {
            QVERIFY(QFile::exists(path));
            return;
        }
        QVERIFY(!QFile::exists(path));
        // Exactly one kept file matches the pattern; the part after "damaged-" is not checked.
        const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("Tarnwick.ini.damaged-*")});
        QCOMPARE(kept.size(), 1);
        QVERIFY(message->contains(dir.filePath(kept[0])));
        QFile keptFile(dir.filePath(kept[0]));
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        // Byte-identical content shows the file was renamed, not rewritten.
        QCOMPARE(keptFile.readAll(), content);
        // The store starts afresh with defaults and can be written again.
        SettingsStore store(path);
        // The damaged file's list value ("/a.mp3…") must not come back.
        QCOMPARE(store.read(QStringLiteral("Files"), QString()), QString());
        store.write(QStringLiteral("Text1"), QStringLiteral("5"));
        QCOMPARE(store.read(QStringLiteral("Text1"), QString()), QStringLiteral("5"));
    }

    void folderInPlaceOfTheFileIsKeptAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tarnwick.ini"));
        // A folder with content where the file should be, so the set-aside has to move a non-empty
        // folder.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        const auto message = SettingsRecovery::setAsideIfDamaged(path);
        QVERIFY(message.has_value());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("Tarnwick.ini.damaged-*")}).size(), 1);
    }

    void listsKeepTheirTextInFilesOfTheirOwn() {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("Tarnwick.ini")));
        store.write(QStringLiteral("Files"), QStringLiteral("/a.mp3||MySeparator12||"));
        store.write(QStringLiteral("Volume Level"), QStringLiteral("5"));
        // The list file lies beside the ini, under a folder named after the ini's base name, then
        // the section, then the key.
        QFile list(dir.filePath(QStringLiteral("Tarnwick/Brindlecue/Files")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), QByteArray("/a.mp3||MySeparator12||"));
        QFile ini(store.filePath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The separator text is missing from the ini, so the list value was written only to its
        // own file.
        QVERIFY(!ini.readAll().contains("MySeparator12"));
    }

    void unreadableListFileIsKeptAside() {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("Tarnwick.ini")));
        store.write(QStringLiteral("Text1"), QStringLiteral("12"));
        const QString listFile = store.listFilePath(QStringLiteral("ListView3"));
        // A folder where the list file should be makes that list unreadable.
        QVERIFY(QDir().mkpath(listFile));
        const auto message = SettingsRecovery::setAsideDamaged(store);
        QVERIFY(message.has_value());
        QVERIFY(message->contains(listFile));
        QVERIFY(!QFileInfo::exists(listFile));
        // The healthy ini file is left alone.
        QCOMPARE(store.read(QStringLiteral("Text1"), QString()), QStringLiteral("12"));
        // Once the folder has been moved away, a second check finds nothing to set aside.
        QVERIFY(!SettingsRecovery::setAsideDamaged(store).has_value());
    }

    void fifoInPlaceOfTheFileIsKeptAsideUnopened() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tarnwick.ini"));
        // Opening a FIFO for reading blocks until a writer comes, so the test would hang if the
        // recovery opened it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY(SettingsRecovery::setAsideIfDamaged(path).has_value());
        QVERIFY(!QFileInfo::exists(path));
    }

    void missingFileIsNotDamaged() {
        QTemporaryDir dir;
        // A missing file gives no message.
        QVERIFY(!SettingsRecovery::setAsideIfDamaged(dir.filePath(QStringLiteral("none.ini"))).has_value());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
