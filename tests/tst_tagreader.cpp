// Reading tags with the real GStreamer discoverer: MP3 files tagged by lame, with and without
// a picture, one without tags, and files that are no media. Outcomes come by signal on the
// reader's thread, never from inside read(); a picture is written once to the cache under
// the test's own XDG_CACHE_HOME.

#include "core/audition/picturecache.h"
#include "core/audition/tagreader.h"
#include "engine/tagreaderfactory.h"
#include "support/filecontent.h"
#include "support/tones.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

#include <memory>

using namespace Brindlecue;
using namespace Brindlecue::Testing;

namespace {

// Result of one read: `read` is true for tagsRead, false for tagsFailed, and also false with a
// made-up reason when an answer came inside read(). `thread` is the thread the handler ran on, or
// nullptr in that last case.
struct Outcome {
    bool read = false;
    MediaTags tags;
    QString why;
    QThread* thread = nullptr;
};

// Reads `path` and waits for the outcome; nothing when none came in time.
std::optional<Outcome> readTags(TagReader& reader, const QString& path) {
    std::optional<Outcome> outcome;
    quint64 request = 0;
    // Both connections are tied to this local object, so they are removed when readTags returns.
    // This matters because the lambdas capture `outcome` and `request` by reference and must never
    // run once those locals are gone.
    QObject context;
    QObject::connect(&reader, &TagReader::tagsRead, &context,
                     [&](quint64 id, const QString& where, const MediaTags& tags) {
                         // The check on both id and path means answers to other reads of the same
                         // reader, such as earlier requests, are ignored.
                         if (id == request && where == path) {
                             outcome = Outcome{true, tags, {}, QThread::currentThread()};
                         }
                     });
    QObject::connect(&reader, &TagReader::tagsFailed, &context,
                     [&](quint64 id, const QString& where, const QString& why) {
                         if (id == request && where == path) {
                             outcome = Outcome{false, {}, why, QThread::currentThread()};
                         }
                     });
    // `request` is assigned only once read() returns. The handlers compare against it, so they
    // only match answers that arrive afterwards, through the event loop.
    request = reader.read(path);
    // Never answered from inside read().
    if (outcome) {
        return Outcome{false, {}, QStringLiteral("answered inside read()"), nullptr};
    }
    // The wait is three times the reader's own limit, so a 1000 ms limit allows 3000 ms before the
    // read counts as unanswered.
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 3 * TagReader::readLimitMs())) {
        return std::nullopt;
    }
    // Holds either the tags or a failure reason, together with the handler's thread.
    return outcome;
}

// GenericCacheLocation follows XDG_CACHE_HOME, so this folder lies under the test's cache rather
// than the user's.
QString artFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/brindlecue/art");
}

} // namespace

class TestTagReader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The PNG bytes exactly as saved. A cached picture must match them byte for byte.
    QByteArray m_png;

    QString at(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(at(QStringLiteral("cover.png")), "PNG"));
        // The bytes are read back from disk so the cache and the tagged files are compared against
        // the same encoding.
        m_png = readFile(at(QStringLiteral("cover.png")));
        // Options for lame: --tt sets the title, --ta the artist, --tl the album. The non-ASCII
        // letters check that the text is decoded correctly.
        const QStringList tags{QStringLiteral("--tt"), QStringLiteral("Süße Tune"),
                               QStringLiteral("--ta"), QStringLiteral("The Ärtists"),
                               QStringLiteral("--tl"), QStringLiteral("First Album")};
        QVERIFY(makeTone(at(QStringLiteral("tagged.mp3")), 1.0, 440, Encoding::ConstantBitRate, tags));
        QVERIFY(makeTone(at(QStringLiteral("with picture.mp3")), 1.0, 550, Encoding::ConstantBitRate,
                         tags + QStringList{QStringLiteral("--ti"), at(QStringLiteral("cover.png"))}));
        // Holds no text tags, only the same cover through --ti. It therefore has to map to the
        // same cache file as "with picture.mp3".
        QVERIFY(makeTone(at(QStringLiteral("same picture.mp3")), 1.0, 660, Encoding::ConstantBitRate,
                         {QStringLiteral("--ti"), at(QStringLiteral("cover.png"))}));
        QVERIFY(makeTone(at(QStringLiteral("untagged.mp3")), 1.0, 770));
        QVERIFY(makeNonMedia(at(QStringLiteral("not media.mp3"))));
        // A FIFO with no writer would block any reader that waits for data. The reader has to
        // report it as a failure within its limit rather than hang.
        QVERIFY(::mkfifo(QFile::encodeName(at(QStringLiteral("fifo.mp3"))).constData(), 0600) == 0);
    }

    void tags_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("album");
        QTest::addColumn<bool>("picture");
        QTest::newRow("tagged") << "tagged.mp3"
                                << "The Ärtists"
                                << "Süße Tune"
                                << "First Album" << false;
        QTest::newRow("tagged, with a picture") << "with picture.mp3"
                                                << "The Ärtists"
                                                << "Süße Tune"
                                                << "First Album" << true;
        // All three text columns are empty strings, so missing tags must come back empty, not
        // null-filled with other values.
        QTest::newRow("a picture only") << "same picture.mp3"
                                        << ""
                                        << ""
                                        << "" << true;
        QTest::newRow("no tags") << "untagged.mp3"
                                 << ""
                                 << ""
                                 << "" << false;
    }
    void tags() {
        QFETCH(QString, name);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(QString, album);
        QFETCH(bool, picture);
        const std::unique_ptr<TagReader> reader = createTagReader();
        const std::optional<Outcome> outcome = readTags(*reader, at(name));
        QVERIFY(outcome);
        QVERIFY2(outcome->read, qPrintable(outcome->why));
        // The outcome must be delivered on the test's own thread, the one that called read().
        QCOMPARE(outcome->thread, QThread::currentThread());
        QCOMPARE(outcome->tags.artist, artist);
        QCOMPARE(outcome->tags.title, title);
        QCOMPARE(outcome->tags.album, album);
        if (picture) {
            // The cache name is the lowercase hex SHA-256 of the picture bytes plus ".png".
            // Identical pictures therefore share one path wherever they come from.
            const QString expected =
                artFolder() + QLatin1Char('/') +
                QString::fromLatin1(QCryptographicHash::hash(m_png, QCryptographicHash::Sha256).toHex()) +
                QStringLiteral(".png");
            QCOMPARE(outcome->tags.picturePath, expected);
            QCOMPARE(readFile(outcome->tags.picturePath), m_png);
        } else {
            QVERIFY(outcome->tags.picturePath.isEmpty());
        }
    }

    // Two files with the same picture, read again and again: one file, written once.
    void aPictureIsWrittenOnce() {
        const std::unique_ptr<TagReader> reader = createTagReader();
        const std::optional<Outcome> first = readTags(*reader, at(QStringLiteral("with picture.mp3")));
        QVERIFY(first && first->read && !first->tags.picturePath.isEmpty());
        const QString path = first->tags.picturePath;
        // The modification time is backdated by two days. Any rewrite of the cache file during the
        // later reads would move it to now and fail the comparison at the end.
        const QDateTime written = QDateTime::currentDateTime().addDays(-2);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        }
        // Reads a different file with the same picture, then the first file again. Both must reuse
        // the existing cache file.
        for (const QString& name : {QStringLiteral("same picture.mp3"), QStringLiteral("with picture.mp3")}) {
            const std::optional<Outcome> again = readTags(*reader, at(name));
            QVERIFY(again && again->read);
            QCOMPARE(again->tags.picturePath, path);
        }
        QCOMPARE(QFileInfo(path).lastModified(), written);
        // Exactly one file in the art folder: neither read added a second copy.
        QCOMPARE(namesIn(artFolder()), QStringList{QFileInfo(path).fileName()});
    }

    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("not media") << "not media.mp3"
                                   << "not a media file";
        QTest::newRow("missing") << "missing.mp3"
                                 << "does not exist";
        // An empty name stands for the temporary folder itself, as mapped at the read below.
        QTest::newRow("a folder") << ""
                                  << "not a media file";
        QTest::newRow("a FIFO, which would never send data") << "fifo.mp3"
                                                             << "not a media file";
    }
    void failures() {
        QFETCH(QString, name);
        QFETCH(QString, why);
        const std::unique_ptr<TagReader> reader = createTagReader();
        // An empty row name reads m_dir.path(), a folder, instead of a file inside it.
        const std::optional<Outcome> outcome = readTags(*reader, name.isEmpty() ? m_dir.path() : at(name));
        QVERIFY(outcome);
        QVERIFY(!outcome->read);
        QCOMPARE(outcome->thread, QThread::currentThread());
        // Only a substring of the reason is checked, so the reader may add detail such as the
        // path.
        QVERIFY2(outcome->why.contains(why), qPrintable(outcome->why));
    }

    // Several files asked for at once each get their own answer.
    void readsAtOnceAreAnsweredEach() {
        const std::unique_ptr<TagReader> reader = createTagReader();
        // The spies record every answer of this reader, whatever its id.
        QSignalSpy read(reader.get(), &TagReader::tagsRead);
        QSignalSpy failed(reader.get(), &TagReader::tagsFailed);
        QHash<quint64, QString> asked;
        for (const QString& name : {QStringLiteral("tagged.mp3"), QStringLiteral("untagged.mp3"),
                                    QStringLiteral("not media.mp3"), QStringLiteral("with picture.mp3")}) {
            // read() returns the request id. The map lets each answer be matched to the path it
            // was asked for.
            asked.insert(reader->read(at(name)), at(name));
        }
        // Waits until all four requests have been answered, in any order, within three times the
        // read limit.
        QTRY_COMPARE_WITH_TIMEOUT(read.size() + failed.size(), 4, 3 * TagReader::readLimitMs());
        QCOMPARE(failed.size(), 1);
        // In each recorded signal, index 0 is the id and index 1 is the path.
        QCOMPARE(failed[0][1].toString(), at(QStringLiteral("not media.mp3")));
        QCOMPARE(asked.value(failed[0][0].toULongLong()), failed[0][1].toString());
        for (const QList<QVariant>& answer : read) {
            QCOMPARE(asked.value(answer[0].toULongLong()), answer[1].toString());
        }
        // A short extra wait shows that no request is answered twice.
        QTest::qWait(100);
        QCOMPARE(read.size() + failed.size(), 4);
    }
};

// Starts a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestTagReader)
#include "tst_tagreader.moc"
