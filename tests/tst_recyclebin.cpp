// Deleting the playing file: it goes to the real trash under the test's own
// XDG_DATA_HOME, with a record the desktop's own tools restore from; the next intro starts; nothing is ever
// lost.

#include "core/trash.h"
#include "playback/recyclebin.h"
#include "support/playbackwindow.h"

#include <QDir>
#include <QProcess>
#include <QUrl>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

QString trashFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool inTrash(const QString& name) {
    return QFileInfo::exists(trashFolder() + QStringLiteral("/files/") + name);
}

} // namespace

class TestRecycleBin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QStringList makeFiles(const QStringList& names) { return makeTones(m_dir.path(), names, 2.0); }

private slots:
    void cleanup() { QDir(trashFolder()).removeRecursively(); }

    void thePlayingFileGoesToTheTrashAndCanBeRestored() {
        const QStringList files = makeFiles({"1", "2", "100% [odd] name", "4", "5"});
        QVERIFY(!files.isEmpty());
        PlaybackWindow w;
        w.inOrder();
        w.fill(files);
        w.form->ListView2->select(3);
        w.form->ClickedIndex = 3;
        w.form->PushButton1_Click();
        QCOMPARE(w.form->Player->fileName(), files[2]);

        w.form->PushButton8_Click();
        QVERIFY(w.prompts.boxes.isEmpty());
        QVERIFY(!QFileInfo::exists(files[2]));
        QVERIFY(inTrash(QStringLiteral("100% [odd] name.mp3")));
        QCOMPARE(w.form->ListView1->entries(), (QStringList{files[0], files[1], files[3], files[4]}));
        QCOMPARE(w.playing(), QStringLiteral("4.mp3"));
        QCOMPARE(w.form->PushButton1->text(), QStringLiteral("Stop Playing (Ctrl+Shift+X)"));
        QVERIFY(w.form->IsPlaying);

        // The trash record names the original place, percent-encoded as the freedesktop
        // trash wants it, so a file manager can put the file back.
        const QString record = trashFolder() + QStringLiteral("/info/100% [odd] name.mp3.trashinfo");
        QFile raw(record);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray text = raw.readAll();
        QVERIFY(text.startsWith("[Trash Info]\nPath="));
        const QByteArray stored = text.mid(text.indexOf("Path=") + 5).split('\n').first();
        QVERIFY2(!stored.contains(' ') && stored.contains("%25"), stored.constData());
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(stored)), files[2]);
        QVERIFY(text.contains("\nDeletionDate="));

        // The desktop's own tool puts it back where it was (gvfs, on a session bus of its own).
        w.form->PushButton1_Click(); // stop, so that nothing holds the files
        QProcess gio;
        gio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        gio.start(QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--"), QStringLiteral("gio"), QStringLiteral("trash"),
                   QStringLiteral("--restore"),
                   QStringLiteral("trash:///") +
                       QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("100% [odd] name.mp3")))});
        QVERIFY2(gio.waitForStarted(), "dbus-run-session and gio come with scripts/install-deps");
        QVERIFY(gio.waitForFinished(30000));
        QCOMPARE(gio.exitCode(), 0);
        QVERIFY(QFileInfo::exists(files[2]));
        QVERIFY(!inTrash(QStringLiteral("100% [odd] name.mp3")));
    }

    // The playing file came from a scanned folder: it has no file-list entry, and the file
    // list's selection names another file, which must stay untouched.
    void aFileFromAFolderIsTheOneRecycled() {
        const QStringList files = makeFiles({"listed", "scanned", "after"});
        QVERIFY(!files.isEmpty());
        PlaybackWindow w;
        w.inOrder();
        w.form->ListView1->add(files[0]);
        w.playListOnly(files);
        w.form->ListView1->select(1);
        w.form->ListView2->select(2);
        w.form->PushButton7_Click();
        QCOMPARE(w.playing(), QStringLiteral("after.mp3"));
        w.form->PushButton6_Click();
        QCOMPARE(w.playing(), QStringLiteral("scanned.mp3"));
        w.form->ListView1->select(1);

        w.form->PushButton8_Click();
        QVERIFY(!QFileInfo::exists(files[1]));
        QVERIFY(QFileInfo::exists(files[0]));
        QCOMPARE(w.form->ListView1->entries(), QStringList{files[0]});
        QCOMPARE(w.playing(), QStringLiteral("after.mp3"));
    }

    void withNoFilePlayingTheSelectedEntryIsRecycled() {
        const QStringList files = makeFiles({"x", "y"});
        QVERIFY(!files.isEmpty());
        PlaybackWindow w;
        w.inOrder();
        w.fill(files);
        w.form->ListView1->select(2);
        w.form->ListView2->select(2); // so the next entry is the one that stays
        w.form->PushButton8_Click();
        QVERIFY(!QFileInfo::exists(files[1]));
        QCOMPARE(w.form->ListView1->entries(), QStringList{files[0]});
        QVERIFY(w.form->IsPlaying);
    }

    void withNothingNamedNoFileIsTouched() {
        const QStringList files = makeFiles({"kept"});
        QVERIFY(!files.isEmpty());
        PlaybackWindow w;
        w.inOrder();
        w.playListOnly(files);
        w.form->PushButton8_Click();
        QCOMPARE(w.prompts.boxes.size(), 1);
        QVERIFY(w.prompts.boxes[0].text.contains(QStringLiteral("PushButton8_Click at line 100")));
        QVERIFY(QFileInfo::exists(files[0]));
        QVERIFY(!QDir(trashFolder() + QStringLiteral("/files")).exists() ||
                QDir(trashFolder() + QStringLiteral("/files")).isEmpty());
    }

    void aFailedMoveKeepsTheFileAndItsEntry() {
        const QStringList files = makeFiles({"stays", "next"});
        QVERIFY(!files.isEmpty());
        // A plain file where the trash folder should be: the move cannot be made.
        QVERIFY(QDir().mkpath(QFileInfo(trashFolder()).path()));
        QFile blocker(trashFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PlaybackWindow w;
        w.inOrder();
        w.fill(files);
        w.form->PushButton1_Click();
        w.form->PushButton8_Click();
        QVERIFY(QFileInfo::exists(files[0]));
        QCOMPARE(w.form->ListView1->entries(), files);
        QCOMPARE(w.prompts.boxes.size(), 1);
        QVERIFY(w.prompts.boxes[0].text.startsWith(
            QStringLiteral("\u201c%1\u201d could not be moved to the trash").arg(files[0])));
        QCOMPARE(w.playing(), QStringLiteral("next.mp3"));
        QVERIFY(QFile::remove(trashFolder()));
    }

    void onlyTheTrashModeIsAccepted() {
        const QStringList files = makeFiles({"mode"});
        QVERIFY(!files.isEmpty());
        const auto trash = createTrash();
        QVERIFY(!RecycleBin::SendToRecycleBin(*trash, files[0], 0).isEmpty());
        QVERIFY(QFileInfo::exists(files[0]));
        QVERIFY(!RecycleBin::SendToRecycleBin(*trash, QString(), 1).isEmpty());
        QVERIFY(RecycleBin::SendToRecycleBin(*trash, files[0], 1).isEmpty());
        QVERIFY(!QFileInfo::exists(files[0]));
    }
};

QTEST_MAIN(TestRecycleBin)
#include "tst_recyclebin.moc"
