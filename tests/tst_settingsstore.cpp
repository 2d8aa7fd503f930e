#include "core/settingsrecovery.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Brindlecue;

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void userStoreLivesUnderXdgConfigHome() {
        const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tarnwick.ini");
        QCOMPARE(SettingsStore::defaultFilePath(), expected);
        SettingsStore store;
        store.write(QStringLiteral("Volume Level"), QStringLiteral("73"));
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("[Brindlecue]"));
        QCOMPARE(SettingsStore().read(QStringLiteral("Volume Level"), 50), QStringLiteral("73"));
    }

    void absentKeyGivesDefaultAndEmptyStaysEmpty() {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        QCOMPARE(store.read(QStringLiteral("Option1"), 1), QStringLiteral("1"));
        QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("10")), QStringLiteral("10"));
        store.write(QStringLiteral("Text1"), QString());
        QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("10")), QString());
    }

    void textsSurviveExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("spaces around") << "  /music/a b.mp3  ";
        QTest::newRow("separators") << "/a;b/;/c|d.mp3||MySeparator12||";
        QTest::newRow("ini syntax") << "[x]=y #z ;w \"q\" @Variant(1) a, b";
        QTest::newRow("line breaks") << "line\none\r\ntwo\rthree";
        QTest::newRow("non-ASCII") << "/música/Ünïcødé 曲.mp3";
        QTest::newRow("backslashes") << "C:\\\\x\\y";
        QTest::newRow("long") << QString(100000, QLatin1Char('x'));
    }
    void textsSurviveExactly() {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        SettingsStore(path).write(QStringLiteral("Files"), text);
        QCOMPARE(SettingsStore(path).read(QStringLiteral("Files"), QString()), text);
    }

    void handEditedListValueReadsAsText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Brindlecue]\nText1=1, 5\n");
        file.close();
        QCOMPARE(SettingsStore(path).read(QStringLiteral("Text1"), QString()), QStringLiteral("1,5"));
    }

    void damagedFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("healthy") << QByteArray("[Brindlecue]\nText1=7\n") << false;
        QTest::newRow("unterminated section")
            << QByteArray("[Brindlecue\nFiles=/a.mp3||MySeparator12||\n") << true;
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

        const auto message = SettingsRecovery::setAsideIfDamaged(path);
        QCOMPARE(message.has_value(), damaged);
        if (!damaged) {
            QVERIFY(QFile::exists(path));
            return;
        }
        QVERIFY(!QFile::exists(path));
        const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("Tarnwick.ini.damaged-*")});
        QCOMPARE(kept.size(), 1);
        QVERIFY(message->contains(dir.filePath(kept[0])));
        QFile keptFile(dir.filePath(kept[0]));
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), content);
        // The store starts afresh with defaults and can be written again.
        SettingsStore store(path);
        QCOMPARE(store.read(QStringLiteral("Files"), QString()), QString());
        store.write(QStringLiteral("Text1"), QStringLiteral("5"));
        QCOMPARE(store.read(QStringLiteral("Text1"), QString()), QStringLiteral("5"));
    }

    void folderInPlaceOfTheFileIsKeptAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tarnwick.ini"));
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
        QFile list(dir.filePath(QStringLiteral("Tarnwick/Brindlecue/Files")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), QByteArray("/a.mp3||MySeparator12||"));
        QFile ini(store.filePath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("MySeparator12"));
    }

    void unreadableListFileIsKeptAside() {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("Tarnwick.ini")));
        store.write(QStringLiteral("Text1"), QStringLiteral("12"));
        const QString listFile = store.listFilePath(QStringLiteral("ListView3"));
        QVERIFY(QDir().mkpath(listFile));
        const auto message = SettingsRecovery::setAsideDamaged(store);
        QVERIFY(message.has_value());
        QVERIFY(message->contains(listFile));
        QVERIFY(!QFileInfo::exists(listFile));
        // The healthy ini file is left alone.
        QCOMPARE(store.read(QStringLiteral("Text1"), QString()), QStringLiteral("12"));
        QVERIFY(!SettingsRecovery::setAsideDamaged(store).has_value());
    }

    void missingFileIsNotDamaged() {
        QTemporaryDir dir;
        QVERIFY(!SettingsRecovery::setAsideIfDamaged(dir.filePath(QStringLiteral("none.ini"))).has_value());
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
