// Measures one play-list rebuild over a folder tree, for bench/rebuild.
//   rebuild_probe FOLDER OUTPUT [FIFO]
// Starts the program (no hot keys, no media keys), lists FOLDER in the folder list, rebuilds
// the play list, writes it to OUTPUT (one path a line) and prints
//   "<milliseconds> <entries> <longest stall in milliseconds> <longest stall while a stalled file opens>"
// The stall is the longest time the event loop went without running, seen by a timer that
// asks to run every millisecond. With FIFO (a named pipe nobody writes to, standing in for a
// file on a stalled network mount), the player is also asked to open it while the rebuild
// runs; the second stall figure covers the time until the player gives up on it.

#include "app/program.h"
#include "core/appcore.h"
#include "core/audition/clsmusic.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/playlist.h"
#include "core/settingsstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Brindlecue;

namespace {

// The longest gap between two runs of a timer that asks to run every millisecond.
class StallMeter {
public:
    StallMeter() {
        m_ticker.setInterval(1);
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        m_longest = 0;
        m_sinceTick.start();
        m_ticker.start();
    }
    qint64 stop() {
        tick();
        m_ticker.stop();
        return m_longest;
    }

private:
    void tick() {
        m_longest = std::max(m_longest, m_sinceTick.elapsed());
        m_sinceTick.restart();
    }
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rebuild_probe FOLDER OUTPUT [FIFO]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString fifo = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath(QStringLiteral("Tarnwick.ini")));
    Program program({&settings, QApplication::applicationDirPath(), nullptr, [] { return 0.5; }, false});
    AppCore& core = program.core();
    Playlist& lists = core.lists();

    StallMeter meter;
    QElapsedTimer clock;
    qint64 rebuildMs = 0;
    qint64 rebuildStall = 0;
    qint64 openStall = 0;
    bool opening = false;
    const auto finishIfDone = [&] {
        if (rebuildMs > 0 && !opening) {
            openStall = meter.stop();
            QApplication::quit();
        }
    };
    QObject::connect(&core, &AppCore::ready, &app, [&] {
        lists.folders().add(folder + QLatin1Char('/'));
        QObject::connect(&lists, &Playlist::rebuilt, &app, [&] {
            rebuildMs = clock.elapsed();
            rebuildStall = meter.stop();
            if (opening) {
                meter.start(); // on, until the stalled file is given up
            }
            finishIfDone();
        });
        if (!fifo.isEmpty()) {
            opening = true;
            const auto given_up = [&] {
                opening = false;
                finishIfDone();
            };
            QObject::connect(core.player(), &clsMusic::introFailed, &app, given_up);
            QObject::connect(core.player(), &clsMusic::introStarted, &app, given_up);
            core.player()->startIntro(fifo, 10.0);
        }
        meter.start();
        clock.start();
        lists.CorrelateListviewsWrapper();
    });
    program.start();
    QApplication::exec();

    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly)) {
        return 1;
    }
    for (const QString& path : lists.playList().entries()) {
        output.write(QFile::encodeName(path) + '\n');
    }
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(rebuildMs),
                static_cast<long long>(lists.playList().count()), static_cast<long long>(rebuildStall),
                static_cast<long long>(std::max(rebuildStall, openStall)));
    return 0;
}
