// Start-up rules that need no window: the application title, the occasional home
// page and the conversions of stored numbers.

#include "core/applicationtitle.h"
#include "core/apperror.h"
#include "core/conversions.h"
#include "core/homepage.h"
#include "support/recordingurlopener.h"

#include <QTest>

using namespace Brindlecue;

class TestAppShell : public QObject {
    Q_OBJECT

private slots:
    void applicationTitle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("no space keeps the whole name") << "Brindlecue"
                                                       << "Brindlecue";
        QTest::newRow("short name loses its last word") << "Brindlecue Intro Player"
                                                        << "Brindlecue Intro";
        // 55 characters: the last word (9) and the one before it (6) go, leaving 38.
        const QString longName = QStringLiteral("Abcdefghij Klmnopqrst Uvwxyzabcd Efghi Mnopqr Stuvwxyza");
        // Guards the row's arithmetic: if the literal is edited, left(38) would no longer be the
        // name without its last two words, and the row would test nothing useful.
        QVERIFY(longName.size() == 55);
        QTest::newRow("long name loses two words") << longName << longName.left(38);
    }
    void applicationTitle() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(Brindlecue::applicationTitle(name), title);
    }

    // The draws these rows expect are the uniform value times 100, rounded down, plus one: 0.0599
    // gives 5.99, so 6, and 0.06 gives 7. Only draw 7 opens the page, so the rows sit on both
    // edges of the span from 0.06 to 0.07.
    void homePageOpensOnlyOnSeven_data() {
        QTest::addColumn<double>("uniform");
        QTest::addColumn<int>("draw");
        QTest::addColumn<bool>("opens");
        QTest::newRow("0") << 0.0 << 1 << false;
        QTest::newRow("0.06") << 0.0599 << 6 << false;
        QTest::newRow("0.06 exactly") << 0.06 << 7 << true;
        QTest::newRow("0.0699") << 0.0699 << 7 << true;
        QTest::newRow("0.07") << 0.07 << 8 << false;
        QTest::newRow("0.9999") << 0.9999 << 100 << false;
    }
    void homePageOpensOnlyOnSeven() {
        QFETCH(double, uniform);
        QFETCH(int, draw);
        QFETCH(bool, opens);
        Testing::RecordingUrlOpener opener;
        // maybeOpen takes its random source as a callable, so each row fixes the value; the URLs
        // it was given are read back from opener.opened.
        QCOMPARE(HomePage::maybeOpen([uniform] { return uniform; }, opener), draw);
        QCOMPARE(opener.opened.size(), opens ? 1 : 0);
        // Only the scheme and the host's reserved suffix are checked, so the rest of the address
        // may change without breaking this test.
        if (opens) {
            QCOMPARE(opener.opened[0].scheme(), QStringLiteral("https"));
            QVERIFY(opener.opened[0].host().endsWith(QStringLiteral(".example")));
        }
    }

    // leadingNumber reads a number at the text's start, after spaces and ignoring what follows it,
    // and roundHalfEven rounds ties to the even integer and clamps to 0..100. Text with no number
    // gives 0, and negatives and an overflowing exponent land on a limit.
    void volumeLevel_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("slider");
        QTest::newRow("73.5 rounds up to even") << "73.5" << 74;
        QTest::newRow("72.5 rounds down to even") << "72.5" << 72;
        QTest::newRow("no number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("leading number") << " 42 dB" << 42;
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("too large") << "250" << 100;
        QTest::newRow("huge exponent") << "1e999" << 100;
    }
    void volumeLevel() {
        QFETCH(QString, stored);
        QFETCH(int, slider);
        QCOMPARE(Conversions::roundHalfEven(Conversions::leadingNumber(stored), 0, 100), slider);
    }

    // Unlike leadingNumber, strictNumber accepts surrounding spaces but no other text: a trailing
    // letter or an empty string makes it throw AppError instead of giving zero.
    void strictNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("1") << "1" << true << 1.0;
        QTest::newRow("spaces") << " 0 " << true << 0.0;
        QTest::newRow("decimal") << "1.0" << true << 1.0;
        QTest::newRow("text") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("trailing text") << "1x" << false << 0.0;
    }
    void strictNumber() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        if (valid) {
            QCOMPARE(Conversions::strictNumber(text), value);
        } else {
            QVERIFY_THROWS_EXCEPTION(AppError, Conversions::strictNumber(text));
        }
    }
};

// A core application with no GUI is enough, since none of these rules needs a window.
QTEST_GUILESS_MAIN(TestAppShell)
#include "tst_appshell.moc"
