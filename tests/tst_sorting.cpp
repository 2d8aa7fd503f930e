// Sorting a library through the whole program: Keep (the window's button) moves the file heard
// into the keep folder, asked for once, under a free name or as a copy; Undo brings back the
// last moves to the trash or the keep folder, to their old paths and places, never over what
// now stands there; heard marks leave heard files out of the play list across restarts; the
// file types option reaches the rebuild, the folder command and the file dialog; tags reach
// the status line; the intro options are kept. Real files, the real trash under the test's
// XDG_DATA_HOME, the heard marks in its own database there.

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>

#include <type_traits>

#include "core/audition/filemoves.h"
#include "core/commandqueue.h"
#include "core/preferences.h"
#include "support/auditionlog.h"
#include "support/filecontent.h"
#include "support/programfixture.h"
#include "support/secondfilesystem.h"
#include "support/usertrash.h"

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

using Values = QList<std::pair<const char*, QString>>;

Values inOrder(const QString& introSeconds = QStringLiteral("10")) {
    return {{SettingsKeys::Option1, QStringLiteral("0")},
            {SettingsKeys::Option2, QStringLiteral("1")},
            {SettingsKeys::Text1, introSeconds}};
}

// The file `name` is heard, long enough that a press is meant for it.
bool heardForAWhile(ProgramFixture& f, const QString& name) {
    return waitFor([&] { return f.heard() == name && f.player().Position() > 0.8; }, 10000);
}

// Ends the program as the user does (the window's close) and starts it again on the same
// settings and data folders.
bool restart(ProgramFixture& f) {
    if (!f.window().close()) {
        return false;
    }
    f.program.reset();
    return f.start();
}

// Everything the status line said, in order.
class StatusHistory {
public:
    explicit StatusHistory(ProgramFixture& f) {
        QObject::connect(&f.core().messenger(), &Messenger::statusChanged, &m_context,
                         [this](const QString& text) { said << text; });
    }
    bool waitFor(const QString& part, int limitMs = 10000) const {
        return Testing::waitFor([&] { return !said.filter(part).isEmpty(); }, limitMs);
    }
    QStringList said;

private:
    QObject m_context;
};

// The intro options dialog, opened with the window's button.
QDialog* openOptions(ProgramFixture& f) {
    ProgramFixture::click(f.window().OptionsButton);
    auto* dialog = f.window().findChild<QDialog*>(QStringLiteral("OptionsDialog"));
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

// A control of a dialog by its accessible name, or a button by its caption.
template <class Control> Control* control(QWidget* dialog, const QString& name) {
    const QList<Control*> all = dialog->findChildren<Control*>();
    for (Control* candidate : all) {
        if (candidate->accessibleName() == name) {
            return candidate;
        }
        if constexpr (std::is_base_of_v<QAbstractButton, Control>) {
            if (candidate->text() == name) {
                return candidate;
            }
        }
    }
    return nullptr;
}

// A click on the box of a check box or radio button.
void tick(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect box = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, box.center());
}

// Types `text` into a line edit in place of what it held, and presses Enter.
void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class TestSorting : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString at(const QString& name) const { return m_dir.filePath(name); }
    QString keepFolder() const { return at(QStringLiteral("keep")); }

    // Empty music/ and keep/ folders for one test (each test moves some files).
    bool freshFolders() {
        QDir(m_dir.path()).removeRecursively();
        return QDir().mkpath(at(QStringLiteral("music"))) && QDir().mkpath(keepFolder());
    }
    // Tones in music/, in fresh folders.
    QStringList makeFiles(const QStringList& names, double seconds = 4.0) {
        return freshFolders() ? makeTones(at(QStringLiteral("music")), names, seconds) : QStringList();
    }

    // The program on `files`, played in order, with the keep folder chosen in an earlier session.
    bool startWithKeepFolder(ProgramFixture& f, const QStringList& files) {
        Values values = inOrder();
        values.append({PreferenceKeys::KeepFolder, keepFolder()});
        f.storeSession(files, {}, values);
        return f.start();
    }

    // The file `name` heard for a while, then the button pressed; true once the next intro began.
    static bool pressWhileHearing(ProgramFixture& f, AuditionLog& log, const QString& name,
                                  QAbstractButton* button) {
        if (!heardForAWhile(f, name)) {
            return false;
        }
        const qsizetype intros = log.heard.size();
        ProgramFixture::click(button);
        return log.waitForIntros(intros + 1);
    }

private slots:
    void cleanup() { QDir(trashFolder()).removeRecursively(); }

    // Keep moves the file heard into the keep folder and the next intro plays; it leaves the
    // lists. The folder is asked for the first time and when it is gone, never otherwise;
    // a name taken there is never overwritten; with "Keep a copy" the file stays.
    void keepFilesTheHeardFileAway_data() {
        QTest::addColumn<QString>("storedFolder");
        QTest::addColumn<bool>("clash");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("keptName");
        QTest::newRow("the first Keep asks for the folder") << "" << false << false << true << "a.mp3";
        QTest::newRow("a folder chosen before is not asked for")
            << "keep" << false << false << false << "a.mp3";
        QTest::newRow("a folder that is gone is asked for again")
            << "gone" << false << false << true << "a.mp3";
        QTest::newRow("a name taken there gives a numbered name")
            << "keep" << true << false << false << "a (2).mp3";
        QTest::newRow("Keep a copy leaves the file where it is")
            << "keep" << false << true << false << "a.mp3";
    }
    void keepFilesTheHeardFileAway() {
        QFETCH(QString, storedFolder);
        QFETCH(bool, clash);
        QFETCH(bool, copy);
        QFETCH(bool, asks);
        QFETCH(QString, keptName);
        const QStringList files = makeFiles({"a", "b", "c"});
        QVERIFY(!files.isEmpty());
        const QByteArray content = readFile(files[0]);
        if (clash) {
            QVERIFY(writeFile(keepFolder() + QStringLiteral("/a.mp3"), "kept before"));
        }
        ProgramFixture f;
        Values values = inOrder();
        if (!storedFolder.isEmpty()) {
            values.append({PreferenceKeys::KeepFolder, at(storedFolder)});
        }
        f.storeSession(files, {}, values);
        QVERIFY(f.start());
        if (copy) {
            QDialog* options = openOptions(f);
            QVERIFY(options != nullptr);
            auto* byCopying =
                control<QCheckBox>(options, QStringLiteral("Keep a copy (the file stays where it is)"));
            QVERIFY(byCopying != nullptr);
            tick(byCopying);
            QCOMPARE(f.stored(PreferenceKeys::KeepByCopying), QStringLiteral("1"));
            options->close();
        }
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        f.prompts.folderAnswers.enqueue(keepFolder());
        QVERIFY(pressWhileHearing(f, log, QStringLiteral("a.mp3"), f.window().KeepButton));
        QCOMPARE(log.sequence(), QStringLiteral("a b"));

        const QString kept = keepFolder() + QLatin1Char('/') + keptName;
        QVERIFY(waitFor([&] { return QFileInfo::exists(kept); }, 10000));
        QCOMPARE(readFile(kept), content);
        QCOMPARE(QFileInfo::exists(files[0]), copy);
        if (clash) {
            QCOMPARE(readFile(keepFolder() + QStringLiteral("/a.mp3")), QByteArray("kept before"));
        }
        QCOMPARE(f.prompts.folderDialogs.size(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(f.prompts.folderDialogs[0][0],
                     QStringLiteral("Please select the folder for the files you keep:"));
        }
        QCOMPARE(f.stored(PreferenceKeys::KeepFolder), keepFolder());
        // A moved file leaves the lists at once, in the window and in the stored list, and is
        // never auditioned again from the keep folder; a copied one stays.
        const QStringList entries = copy ? files : files.mid(1);
        QCOMPARE(f.files().entries(), entries);
        QCOMPARE(f.playList().entries(), entries);
        const QString place =
            copy ? QStringLiteral("b.mp3 \u2014 2 of 3") : QStringLiteral("b.mp3 \u2014 1 of 2");
        QVERIFY2(waitFor([&] { return f.core().messenger().statusText().contains(place); }, 10000),
                 qPrintable(f.core().messenger().statusText()));
        QVERIFY(
            waitFor([&] { return f.stored(SettingsKeys::Files) == ListFormats::joinFiles(entries); }, 10000));
        // A copy is no move: there is nothing to undo.
        QCOMPARE(f.window().UndoButton->isEnabled(), !copy);

        // Later Keeps do not ask again.
        QVERIFY(pressWhileHearing(f, log, QStringLiteral("b.mp3"), f.window().KeepButton));
        QCOMPARE(log.sequence(), QStringLiteral("a b c"));
        QVERIFY(waitFor([&] { return QFileInfo::exists(keepFolder() + QStringLiteral("/b.mp3")); }, 10000));
        QCOMPARE(QFileInfo::exists(files[1]), copy);
        QCOMPARE(f.prompts.folderDialogs.size(), asks ? 1 : 0);
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // Keep says why it does nothing, once and rightly: with nothing playing, as Pause does; after
    // a hot key, when the keep folder has gone, that it has (and the file stays where it is).
    void keepSaysWhyItDoesNothing() {
        const QStringList files = makeFiles({"a", "b"});
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        QVERIFY(startWithKeepFolder(f, files));
        ProgramFixture::click(f.window().KeepButton);
        QCOMPARE(f.prompts.texts(), QStringList({QStringLiteral("Please start playing first.")}));
        f.prompts.boxes.clear();

        QVERIFY(QDir(keepFolder()).removeRecursively());
        StatusHistory status(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(heardForAWhile(f, QStringLiteral("a.mp3")));
        f.core().commands().post([&f] { f.core().fileMoves().keep(); }, CommandQueue::Origin::Remote);
        QVERIFY(status.waitFor(QStringLiteral("is not there any more")));
        QTest::qWait(1000);
        QCOMPARE(status.said.filter(QStringLiteral("keep folder")).size(), 1);
        QVERIFY2(status.said.filter(QStringLiteral("not kept")).isEmpty(),
                 qPrintable(status.said.join(u'\n')));
        QVERIFY(QFileInfo::exists(files[0]));
        QVERIFY(f.prompts.boxes.isEmpty());
    }

    // Undo takes back a Delete or a Keep: exactly the file that move made (not another trashed
    // from that path since) is at its old path again, its entry at its old place in the file
    // list and in the play list, which it left with the move. Something that now stands at the
    // old path is never overwritten: the user is told once, the file stays where it went, and
    // the next Undo takes back the move before it.
    void undoBringsBackTheLastMove_data() {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("of a Delete") << false << "";
        QTest::newRow("of a Keep") << true << "";
        QTest::newRow("of a Delete, another file trashed from its path since") << false << "trashed since";
        QTest::newRow("of a Delete, something at the old path") << false << "blocked";
        QTest::newRow("of a Keep, something at the old path") << true << "blocked";
    }
    void undoBringsBackTheLastMove() {
        QFETCH(bool, keep);
        QFETCH(QString, meanwhile);
        const bool blocked = meanwhile == QLatin1String("blocked");
        const QStringList files = makeFiles({"a", "b", "c", "d"});
        QVERIFY(!files.isEmpty());
        const QByteArray content = readFile(files[1]);
        ProgramFixture f;
        QVERIFY(startWithKeepFolder(f, files));
        QVERIFY(!f.window().UndoButton->isEnabled()); // nothing to undo yet
        AuditionLog log(f);
        StatusHistory status(f);
        // a goes to the trash first; then b, the move under test.
        ProgramFixture::clickEntry(f.window().ListView1, 1);
        QVERIFY(pressWhileHearing(f, log, QStringLiteral("a.mp3"), f.window().PushButton8));
        QVERIFY(pressWhileHearing(f, log, QStringLiteral("b.mp3"),
                                  keep ? f.window().KeepButton : f.window().PushButton8));
        const QString away =
            keep ? keepFolder() + QStringLiteral("/b.mp3") : trashFolder() + QStringLiteral("/files/b.mp3");
        QVERIFY(waitFor([&] { return QFileInfo::exists(away) && !QFileInfo::exists(files[1]); }, 10000));
        // Both left the lists at once.
        QVERIFY(waitFor([&] { return f.files().entries() == files.mid(2); }, 10000));
        QCOMPARE(f.playList().entries(), files.mid(2));
        QVERIFY(f.window().UndoButton->isEnabled());

        if (meanwhile == QLatin1String("trashed since")) {
            // Another program trashes a file of the same path later.
            QVERIFY(writeFile(files[1], "SOMETHING ELSE"));
            QCOMPARE(QProcess::execute(QStringLiteral("gio"), {QStringLiteral("trash"), files[1]}), 0);
            QCOMPARE(trashed().size(), 3);
        }
        if (blocked) {
            QVERIFY(writeFile(files[1], "a new file of the same name"));
            ProgramFixture::click(f.window().UndoButton);
            QVERIFY(waitFor([&] { return !f.prompts.boxes.isEmpty(); }, 10000));
            const QString told = f.prompts.boxes[0].text;
            QVERIFY2(told.startsWith(QStringLiteral("\u201cb.mp3\u201d could not be brought back: ")) &&
                         told.contains(QStringLiteral("Something now stands at %1").arg(files[1])),
                     qPrintable(told));
            QCOMPARE(readFile(files[1]), QByteArray("a new file of the same name"));
            QCOMPARE(readFile(away), content);
            QCOMPARE(f.files().entries(), files.mid(2));
            // Said once: the next Undo takes back the move before, a's Delete.
            ProgramFixture::click(f.window().UndoButton);
            QVERIFY(waitFor(
                [&] {
                    return f.files().entries() == QStringList({files[0], files[2], files[3]});
                },
                10000));
            QVERIFY(QFileInfo::exists(files[0]));
            QCOMPARE(readFile(away), content);
            QVERIFY(!f.window().UndoButton->isEnabled());
            QCOMPARE(f.prompts.boxes.size(), 1);
            return;
        }

        ProgramFixture::click(f.window().UndoButton);
        QVERIFY(waitFor([&] { return f.files().entries() == files.mid(1); }, 10000));
        QCOMPARE(readFile(files[1]), content);
        QVERIFY(!QFileInfo::exists(away));
        QCOMPARE(namesIn(keepFolder()), QStringList());
        QCOMPARE(f.playList().entries(), files.mid(1));
        QVERIFY(status.waitFor(QStringLiteral("\u201cb.mp3\u201d is back where it was.")));
        ProgramFixture::click(f.window().UndoButton);
        QVERIFY(waitFor([&] { return f.files().entries() == files; }, 10000));
        QCOMPARE(f.playList().entries(), files);
        QVERIFY(!f.window().UndoButton->isEnabled());
        if (meanwhile == QLatin1String("trashed since")) {
            // What the other program trashed stays in the trash, with its record.
            QCOMPARE(trashed().size(), 1);
            QCOMPARE(readFile(trashFolder() + QStringLiteral("/files/") + trashed().constFirst()),
                     QByteArray("SOMETHING ELSE"));
            QCOMPARE(namesIn(trashFolder() + QStringLiteral("/info")).size(), 1);
        } else {
            QCOMPARE(trashed(), QStringList());
            QCOMPARE(namesIn(trashFolder() + QStringLiteral("/info")), QStringList());
        }
        QVERIFY(
            waitFor([&] { return f.stored(SettingsKeys::Files) == ListFormats::joinFiles(files); }, 10000));
        QCOMPARE(f.prompts.boxes.size(), 0);
    }

    // A Keep of a file that lies in the keep folder already moves nothing and records nothing:
    // it says so, and Undo then takes back the move before it.
    void aKeepOfAKeptFileRecordsNothing() {
        const QStringList files = makeFiles({"x"});
        QVERIFY(!files.isEmpty());
        const QString kept = keepFolder() + QStringLiteral("/k.mp3");
        QVERIFY(makeTone(kept, 4.0, 660));
        ProgramFixture f;
        QVERIFY(startWithKeepFolder(f, {files[0], kept}));
        AuditionLog log(f);
        StatusHistory status(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(pressWhileHearing(f, log, QStringLiteral("x.mp3"), f.window().PushButton8));
        QVERIFY(heardForAWhile(f, QStringLiteral("k.mp3")));
        ProgramFixture::click(f.window().KeepButton);
        QVERIFY(status.waitFor(QStringLiteral("\u201ck.mp3\u201d is already in the keep folder.")));
        QCOMPARE(namesIn(keepFolder()), QStringList{QStringLiteral("k.mp3")});
        QCOMPARE(f.core().fileMoves().undoable(), 1);

        ProgramFixture::click(f.window().UndoButton);
        QVERIFY(waitFor([&] { return QFileInfo::exists(files[0]); }, 10000));
        QVERIFY(waitFor([&] { return f.files().entries() == QStringList({files[0], kept}); }, 10000));
        QVERIFY(!f.window().UndoButton->isEnabled());
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // A file heard, moved and brought back by Undo is still heard, also after a restart.
    void undoKeepsTheHeardMark_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("Delete") << false;
        QTest::newRow("Keep") << true;
    }
    void undoKeepsTheHeardMark() {
        QFETCH(bool, keep);
        const QStringList files = makeFiles({"a", "b", "c"}, 5.0);
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        Values values = inOrder();
        values.append({PreferenceKeys::KeepFolder, keepFolder()});
        values.append({PreferenceKeys::OnlyNotHeard, QStringLiteral("1")});
        f.storeSession(files, {}, values);
        QVERIFY(f.start());
        QVERIFY(waitFor([&] { return f.playList().entries() == files; }, 10000));
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        // Heard for more than 2 s, then moved.
        QVERIFY(waitFor([&] { return f.heard() == QLatin1String("a.mp3") && f.player().Position() >= 2.3; },
                        10000));
        const qsizetype intros = log.heard.size();
        ProgramFixture::click(keep ? f.window().KeepButton : f.window().PushButton8);
        QVERIFY(log.waitForIntros(intros + 1));
        QVERIFY(waitFor([&] { return !QFileInfo::exists(files[0]); }, 10000));
        // The mark is written a moment later, when the file is no longer there.
        QTest::qWait(1500);
        ProgramFixture::click(f.window().UndoButton);
        QVERIFY(waitFor([&] { return QFileInfo::exists(files[0]) && f.files().entries() == files; }, 10000));
        ProgramFixture::click(f.window().PushButton1); // stop

        QVERIFY(restart(f));
        QVERIFY2(waitFor([&] { return f.playList().entries() == files.mid(1); }, 10000),
                 qPrintable(f.playList().entries().join(QLatin1Char(' '))));
    }

    // An Undo pressed while a Keep is still under way does nothing: it does not take back the
    // move before. Once the Keep is done, Undo takes back the Keep.
    void anUndoDuringAMoveDoesNothing() {
        const QStringList files = makeFiles({"a", "b", "c", "d"});
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        QVERIFY(startWithKeepFolder(f, files));
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(pressWhileHearing(f, log, QStringLiteral("a.mp3"), f.window().PushButton8));
        QVERIFY(waitFor([&] { return !f.files().entries().contains(files[0]); }, 10000));
        QVERIFY(heardForAWhile(f, QStringLiteral("b.mp3")));

        // Both presses before the program has heard back from the Keep.
        ProgramFixture::click(f.window().KeepButton);
        ProgramFixture::click(f.window().UndoButton);
        QVERIFY(waitFor(
            [&] {
                return !f.files().entries().contains(files[1]) &&
                       QFileInfo::exists(keepFolder() + QStringLiteral("/b.mp3"));
            },
            10000));
        QTest::qWait(500); // time for the Undo, had it been taken
        QCOMPARE(trashed(), QStringList{QStringLiteral("a.mp3")});
        QVERIFY(!QFileInfo::exists(files[0]));

        ProgramFixture::click(f.window().UndoButton);
        QVERIFY(waitFor([&] { return QFileInfo::exists(files[1]); }, 10000));
        QCOMPARE(namesIn(keepFolder()), QStringList());
        QCOMPARE(trashed(), QStringList{QStringLiteral("a.mp3")});
    }

    // Undo remembers the last 20 moves, Deletes and Keeps alike; the one before them stays
    // where it went.
    void undoRemembersTheLastTwentyMoves() {
        QStringList names;
        for (int n = 1; n <= 22; ++n) {
            names << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        }
        const QStringList files = makeFiles(names, 3.0);
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        QVERIFY(startWithKeepFolder(f, files));
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        // 21 moves; the last file stays, to play after them.
        for (qsizetype i = 0; i + 1 < files.size(); ++i) {
            QAbstractButton* move = i % 2 == 0 ? f.window().PushButton8 : f.window().KeepButton;
            QVERIFY2(pressWhileHearing(f, log, names[i] + QStringLiteral(".mp3"), move),
                     qPrintable(names[i]));
            // Done once its entry has gone.
            QVERIFY(waitFor([&] { return !f.files().entries().contains(files[i]); }, 10000));
        }
        ProgramFixture::click(f.window().PushButton1); // stop
        QVERIFY(waitFor([&] { return f.audition().state() == Audition::State::Stopped; }, 10000));

        for (qsizetype i = files.size() - 2; i >= 1; --i) {
            QVERIFY2(f.window().UndoButton->isEnabled(), qPrintable(names[i]));
            ProgramFixture::click(f.window().UndoButton);
            // Done once the entry is back (a press meanwhile does nothing).
            QVERIFY2(waitFor([&] { return f.files().entries().contains(files[i]); }, 10000),
                     qPrintable(names[i]));
            QVERIFY(QFileInfo::exists(files[i]));
        }
        QVERIFY(waitFor([&] { return f.files().entries() == files.mid(1); }, 10000));
        QVERIFY(!f.window().UndoButton->isEnabled());
        QCOMPARE(trashed(), QStringList{QStringLiteral("01.mp3")});
        QCOMPARE(namesIn(keepFolder()), QStringList());
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // An intro that played to its end, or was left by Next after 2 s, is heard; one left
    // sooner is not. With "Only files not heard yet" the play list leaves the heard ones out,
    // also after a restart, and says how many are left; a file replaced since counts as new;
    // "Forget heard marks…" asks, and on Yes all come back.
    void heardFilesAreLeftOut() {
        const QStringList files = makeFiles({"a", "b", "c", "d"}, 6.0);
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        f.storeSession(files, {}, inOrder(QStringLiteral("4")));
        QVERIFY(f.start());
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(log.waitForIntros(2, 15000)); // a played to its end
        QVERIFY(waitFor([&] { return f.heard() == QLatin1String("b.mp3") && f.player().Position() >= 2.4; },
                        10000));
        ProgramFixture::click(f.window().PushButton7); // b left after 2.4 s
        QVERIFY(waitFor([&] { return f.heard() == QLatin1String("c.mp3") && f.player().Position() >= 0.5; },
                        10000));
        // Paused, c stays short of 2 s however long the click takes to come.
        ProgramFixture::click(f.window().PushButton4);
        QVERIFY2(f.player().Position() < 2.0, "c was not paused before 2 s: the test was held up");
        ProgramFixture::click(f.window().PushButton7); // c left before 2 s
        QVERIFY(log.waitForIntros(4));
        ProgramFixture::click(f.window().PushButton1); // d stopped
        QCOMPARE(log.sequence(), QStringLiteral("a b c d"));

        StatusHistory status(f);
        QDialog* options = openOptions(f);
        QVERIFY(options != nullptr);
        tick(control<QCheckBox>(options, QStringLiteral("Only files not heard yet")));
        QCOMPARE(f.stored(PreferenceKeys::OnlyNotHeard), QStringLiteral("1"));
        QVERIFY(waitFor([&] { return f.playList().entries() == QStringList{files[2], files[3]}; }, 10000));
        QVERIFY(status.waitFor(QStringLiteral("2 of 4 not heard yet")));

        // A replaced file is a new one; the marks and the option outlast the program.
        QVERIFY(QFile::remove(files[0]));
        QVERIFY(makeTone(files[0], 5.0, 990));
        QVERIFY(restart(f));
        QVERIFY(waitFor(
            [&] {
                return f.playList().entries() == QStringList{files[0], files[2], files[3]};
            },
            10000));
        QVERIFY(
            waitFor([&] { return f.window().StatusLine->toolTip() == QLatin1String("3 of 4 not heard yet"); },
                    10000));

        // Asked first: No keeps the marks, Yes forgets them.
        QDialog* again = openOptions(f);
        QVERIFY(again != nullptr);
        auto* forget = control<QPushButton>(again, QStringLiteral("Forget heard marks\u2026"));
        QVERIFY(forget != nullptr);
        ProgramFixture::click(forget);
        QCOMPARE(f.prompts.boxes.size(), 1);
        QVERIFY2(f.prompts.boxes[0].text.startsWith(QStringLiteral("Forget which of the 4 files")),
                 qPrintable(f.prompts.boxes[0].text));
        QTest::qWait(300); // time for a rebuild, were one made
        QCOMPARE(f.playList().entries(), (QStringList{files[0], files[2], files[3]}));
        f.prompts.yesNoAnswers.enqueue(Prompts::Answer::Yes);
        ProgramFixture::click(forget);
        QCOMPARE(f.prompts.boxes.size(), 2);
        QVERIFY(waitFor([&] { return f.playList().entries() == files; }, 10000));
        QVERIFY(
            waitFor([&] { return f.window().StatusLine->toolTip() == QLatin1String("4 of 4 not heard yet"); },
                    10000));
    }

    // A close while a Keep copies a file across drives waits for the copy: the file is kept,
    // whole, its original gone, no part-copy left, and the stored list no longer names it.
    void aCloseDuringAKeepAcrossDrivesWaitsForIt() {
        QVERIFY(freshFolders());
        SecondFileSystem drive(keepFolder(), 96);
        if (!drive.available()) {
            QSKIP(qPrintable(drive.why()));
        }
        const QStringList files = makeTones(at(QStringLiteral("music")), {"a", "b"}, 4.0);
        QCOMPARE(files.size(), 2);
        // A large file, so that the copy is still under way at the close.
        QFile big(files[0]);
        QVERIFY(big.open(QIODevice::Append));
        QVERIFY(big.write(QByteArray(64 * 1024 * 1024, '\0')) > 0);
        big.close();
        const QByteArray content = readFile(files[0]);
        ProgramFixture f;
        QVERIFY(startWithKeepFolder(f, files));
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(heardForAWhile(f, QStringLiteral("a.mp3")));
        ProgramFixture::click(f.window().KeepButton);
        QVERIFY(f.window().close());

        QCOMPARE(namesIn(keepFolder()), QStringList{QStringLiteral("a.mp3")});
        QVERIFY(readFile(keepFolder() + QStringLiteral("/a.mp3")) == content);
        QVERIFY(!QFileInfo::exists(files[0]));
        QCOMPARE(f.stored(SettingsKeys::Files), ListFormats::joinFiles({files[1]}));
    }

    // The dialogs the options dialog opens (the question of "Forget heard marks…", the keep
    // folder's "Choose…") are boxes like any other: the audition goes on behind them, and its
    // news waits until they are closed.
    void theOptionsDialogsBoxesHoldTheAudition_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Forget heard marks") << "Forget heard marks\u2026";
        QTest::newRow("Choose the keep folder") << "Choose the keep folder";
    }
    void theOptionsDialogsBoxesHoldTheAudition() {
        QFETCH(QString, button);
        const QStringList files = makeFiles({"a", "b"}, 3.0);
        QVERIFY(!files.isEmpty());
        ProgramFixture f;
        f.storeSession(files, {}, inOrder());
        QVERIFY(f.start());
        AuditionLog log(f);
        ProgramFixture::click(f.window().PushButton1);
        QVERIFY(heardForAWhile(f, QStringLiteral("a.mp3")));
        QDialog* options = openOptions(f);
        QVERIFY(options != nullptr);
        auto* pressed = control<QPushButton>(options, button);
        QVERIFY(pressed != nullptr);
        f.prompts.openFor(3500); // a ends while the box is open
        f.prompts.folderAnswers.enqueue(keepFolder());
        ProgramFixture::click(pressed);
        QVERIFY(waitFor([&] { return f.prompts.boxes.size() + f.prompts.folderDialogs.size() == 1; }, 10000));
        QVERIFY(waitFor([&] { return !f.prompts.isOpen(); }, 10000));
        QVERIFY2(log.insideBox.isEmpty(), qPrintable(log.insideBox.join(QLatin1Char('|'))));
        QVERIFY(log.waitForIntros(2));
        QCOMPARE(log.sequence(), QStringLiteral("a b"));
        if (!f.prompts.folderDialogs.isEmpty()) {
            QCOMPARE(f.stored(PreferenceKeys::KeepFolder), keepFolder());
        }
    }

    // With "mp3;flac" a listed folder gives its FLAC files too, "Add All MP3 File(s) In Folder"
    // takes them, the file dialog offers both, and a FLAC file plays. A type the program does not
    // play is refused with the reason, and nothing changes.
    void fileTypesReachTheListsAndTheDialog() {
        QVERIFY(!makeFiles({"x"}).isEmpty());
        const QString album = at(QStringLiteral("music"));
        const QString mp3 = album + QStringLiteral("/x.mp3");
        // Its name comes before the MP3's: the lists go by name, whatever the type.
        const QString flac = album + QStringLiteral("/w.flac");
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                   QStringLiteral("1"), flac, QStringLiteral("synth"), QStringLiteral("3"),
                   QStringLiteral("sine"), QStringLiteral("700")});
        QVERIFY2(sox.waitForFinished(30000) && sox.exitCode() == 0, "sox comes with scripts/install-deps");
        ProgramFixture f;
        f.storeSession({}, {album}, inOrder());
        QVERIFY(f.start());
        QCOMPARE(f.playList().entries(), QStringList{mp3});

        QDialog* options = openOptions(f);
        QVERIFY(options != nullptr);
        auto* types = control<QLineEdit>(options, QStringLiteral("File types"));
        QVERIFY(types != nullptr);
        QCOMPARE(types->text(), QStringLiteral("mp3"));
        retype(types, QStringLiteral("mp3;xyz"));
        QVERIFY(options->isVisible());
        const QLabel* problem = nullptr;
        for (const QLabel* label : options->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(QStringLiteral("\"xyz\" is not a file type"))) {
                problem = label;
            }
        }
        QVERIFY(problem != nullptr);
        QCOMPARE(f.stored(PreferenceKeys::FileTypes), QStringLiteral("<absent>"));

        retype(types, QStringLiteral("MP3; .flac"));
        QCOMPARE(types->text(), QStringLiteral("mp3;flac"));
        QVERIFY(!problem->isVisible());
        QCOMPARE(f.stored(PreferenceKeys::FileTypes), QStringLiteral("mp3;flac"));
        QVERIFY(waitFor([&] { return f.playList().entries() == QStringList{flac, mp3}; }, 10000));
        options->close();

        f.prompts.folderAnswers.enqueue(album);
        ProgramFixture::click(f.window().PushButton2);
        QVERIFY(waitFor([&] { return f.files().count() == 2; }, 10000));
        QCOMPARE(f.files().entries(), (QStringList{flac, mp3}));
        ProgramFixture::click(f.window().PushButton5);
        QCOMPARE(f.prompts.fileDialogs.size(), 1);
        QCOMPARE(f.prompts.fileDialogs[0][2], QStringLiteral("Audio Files (*.mp3 *.flac)"));

        ProgramFixture::clickEntry(f.window().ListView1, 1);
        QVERIFY(waitFor([&] { return f.heard() == QLatin1String("w.flac") && f.player().Position() > 0.5; },
                        10000));
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // The status line names what plays by its tags: "Artist – Title", the title alone, or the
    // file's name where it says neither.
    void theStatusLineShowsTheTags() {
        QVERIFY(freshFolders());
        const QString tagged = at(QStringLiteral("music/tagged.mp3"));
        const QString titled = at(QStringLiteral("music/titled.mp3"));
        const QString plain = at(QStringLiteral("music/plain.mp3"));
        QVERIFY(makeTone(tagged, 4.0, 440, Encoding::ConstantBitRate,
                         {QStringLiteral("--ta"), QStringLiteral("The \u00c4rtists"), QStringLiteral("--tt"),
                          QStringLiteral("S\u00fc\u00dfe Tune"), QStringLiteral("--tl"),
                          QStringLiteral("First Album")}));
        QVERIFY(makeTone(titled, 4.0, 550, Encoding::ConstantBitRate,
                         {QStringLiteral("--tt"), QStringLiteral("Only A Title")}));
        QVERIFY(makeTone(plain, 4.0, 660));
        ProgramFixture f;
        f.storeSession({tagged, titled, plain}, {}, inOrder());
        QVERIFY(f.start());
        AuditionLog log(f);
        const QStringList shown{QStringLiteral("The \u00c4rtists \u2013 S\u00fc\u00dfe Tune"),
                                QStringLiteral("Only A Title"), QStringLiteral("plain.mp3")};
        ProgramFixture::click(f.window().PushButton1);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QVERIFY(log.waitForIntros(i + 1));
            QVERIFY2(waitFor(
                         [&] {
                             return f.window().StatusLine->toolTip().startsWith(shown[i] +
                                                                                QStringLiteral(" \u2014 "));
                         },
                         5000),
                     qPrintable(f.window().StatusLine->toolTip()));
            ProgramFixture::click(f.window().PushButton7);
        }
    }

    // A start point "at N seconds" set in the dialog is stored under its keys and is there
    // after a restart.
    void theIntroStartPointIsKept() {
        ProgramFixture f;
        QVERIFY(f.start());
        QDialog* options = openOptions(f);
        QVERIFY(options != nullptr);
        auto* atSeconds = control<QRadioButton>(options, QStringLiteral("Starts at a number of seconds"));
        auto* seconds = control<QDoubleSpinBox>(options, QStringLiteral("Start seconds"));
        QVERIFY(atSeconds != nullptr && seconds != nullptr);
        tick(atSeconds);
        seconds->setFocus();
        seconds->selectAll();
        QTest::keyClicks(seconds, QStringLiteral("7.5"));
        QCOMPARE(f.stored(PreferenceKeys::IntroStart), QStringLiteral("seconds"));
        QCOMPARE(f.stored(PreferenceKeys::IntroStartSeconds), QStringLiteral("7.5"));

        QVERIFY(restart(f));
        QCOMPARE(f.core().preferences().intro().start, IntroOptions::StartPoint::AtSeconds);
        QCOMPARE(f.core().preferences().intro().startSeconds, 7.5);
        options = openOptions(f);
        QVERIFY(options != nullptr);
        QVERIFY(control<QRadioButton>(options, QStringLiteral("Starts at a number of seconds"))->isChecked());
        QCOMPARE(control<QDoubleSpinBox>(options, QStringLiteral("Start seconds"))->value(), 7.5);
    }
};

QTEST_MAIN(TestSorting)
#include "tst_sorting.moc"
