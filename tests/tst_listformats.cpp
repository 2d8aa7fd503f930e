/*
 * Tests the stored string forms of the file and folder lists. File entries each end with a fixed
 * separator, folders each end with a semicolon, and splitting yields a trailing empty piece.
 * Folder names that contain semicolons get split apart, so the pieces are joined again by checking
 * which joined paths exist as folders. A long file list must survive a write to and a read from
 * the settings store unchanged.
 */
#include "core/settingsstore.h"
#include "core/lists/listformats.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Brindlecue;
using namespace Brindlecue::ListFormats;

class TestListFormats : public QObject {
    Q_OBJECT

private slots:
    void storedForms() {
        // An empty list joins to an empty string, not to a lone separator.
        QCOMPARE(joinFiles({}), QString());
        QCOMPARE(joinFolders({}), QString());
        QCOMPARE(joinFiles({"A", "B", "C"}),
                 QStringLiteral("A||MySeparator12||B||MySeparator12||C||MySeparator12||"));
        QCOMPARE(joinFolders({"/x/", "/y/"}), QStringLiteral("/x/;/y/;"));
        QCOMPARE(splitFiles(QStringLiteral("A||MySeparator12||B||MySeparator12||")),
                 QStringList({"A", "B", ""}));
        QCOMPARE(splitFiles(QStringLiteral("no separator")), QStringList({"no separator"}));
        // The separator only matches with its exact case, so a lowercase variant leaves the text
        // whole.
        QCOMPARE(splitFiles(QStringLiteral("a||myseparator12||b")), QStringList({"a||myseparator12||b"}));
    }

    void foldersWithSemicolonsAreJoinedAgain() {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain")) + QLatin1Char('/');
        const QString one = dir.filePath(QStringLiteral("a;b")) + QLatin1Char('/');
        const QString two = dir.filePath(QStringLiteral("c;d;e")) + QLatin1Char('/');
        const QString gone = dir.filePath(QStringLiteral("gone;x")) + QLatin1Char('/');
        for (const QString& folder : {plain, one, two}) {
            QVERIFY(QDir().mkpath(folder));
        }
        // The final plain checks that a repeated folder passes through as its own entry.
        const QStringList pieces = splitFolders(joinFolders({plain, one, two, gone, plain}));
        const auto isFolder = [](const QString& path) { return QFileInfo(path).isDir(); };
        // A folder that no longer exists cannot be told apart: its pieces stay separate.
        const QString goneFirst = dir.filePath(QStringLiteral("gone"));
        // Pieces that together name an existing folder, like a and b, merge back into one entry,
        // while the trailing semicolon leaves a last empty piece.
        QCOMPARE(rejoinFolderPieces(pieces, isFolder),
                 QStringList({plain, one, two, goneFirst, "x/", plain, ""}));
    }

    void largeListsRoundTripThroughTheStore() {
        QStringList entries;
        entries.reserve(300000);
        for (int i = 0; i < 300000; ++i) {
            // Semicolons and bars in the names check that only the full separator splits entries.
            entries << QStringLiteral("/music/Artist %1/Album/%2 - Title; with | odd chars.mp3")
                           .arg(i % 977)
                           .arg(i);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        SettingsStore(path).write(QLatin1String(SettingsKeys::Files), joinFiles(entries));
        QStringList back =
            splitFiles(SettingsStore(path).read(QLatin1String(SettingsKeys::Files), QString()));
        // Every entry ends with a separator, so splitting gives one more, empty, entry than were
        // written.
        QCOMPARE(back.size(), entries.size() + 1);
        QCOMPARE(back.takeLast(), QString());
        QCOMPARE(back, entries);
    }
};

QTEST_GUILESS_MAIN(TestListFormats)
#include "tst_listformats.moc"
