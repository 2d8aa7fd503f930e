// Auditions stored files in order through the whole program (offscreen), for bench/intro-timeline.
//   intro_probe store SECONDS [FILE...] stores FILE... as the file list, "Play in order" and an
//                                       intro of SECONDS, for this probe and for the program
//   intro_probe play [--fade MS] [--level-matching] [--next-every SECONDS]
//                    [--seek-every SECONDS --seek-to A,B]
//                                       starts the audition of what is stored and plays until
//                                       ended by a signal; with --next-every, presses Next that
//                                       often and prints "next <CLOCK_MONOTONIC seconds>" each time;
//                                       with --seek-every, seeks the file heard to A, B, A, ...
//                                       seconds that often and prints "seek <CLOCK_MONOTONIC seconds>"

#include <csignal>
#include <cstdio>
#include <ctime>

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "app/program.h"
#include "core/appcore.h"
#include "core/audition/audition.h"
#include "core/audition/clsmusic.h"
#include "core/commandqueue.h"
#include "core/lists/listformats.h"
#include "core/settingsstore.h"

using namespace Brindlecue;

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int store(const QStringList& arguments) {
    SettingsStore settings;
    settings.write(QLatin1String(SettingsKeys::Files), ListFormats::joinFiles(arguments.mid(1)));
    settings.write(QLatin1String(SettingsKeys::ListView3), ListFormats::joinFolders({}));
    settings.write(QLatin1String(SettingsKeys::Option1), QStringLiteral("0"));
    settings.write(QLatin1String(SettingsKeys::Option2), QStringLiteral("1"));
    settings.write(QLatin1String(SettingsKeys::Text1), arguments.value(0));
    settings.write(QLatin1String(SettingsKeys::VolumeLevel), QStringLiteral("100"));
    return 0;
}

int quitPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(quitPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("store") && arguments.size() >= 2) {
        return store(arguments.mid(1));
    }
    if (arguments.value(0) != QLatin1String("play")) {
        std::fprintf(stderr,
                     "usage: intro_probe store SECONDS FILE... | intro_probe play [--fade MS] "
                     "[--level-matching] [--next-every SECONDS] [--seek-every SECONDS --seek-to A,B]\n");
        return 2;
    }
    IntroOptions options;
    double nextEvery = 0.0;
    double seekEvery = 0.0;
    QList<double> seekTo;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--fade")) {
            options.fadeMs = arguments.value(++i).toInt();
        } else if (arguments[i] == QLatin1String("--level-matching")) {
            options.levelMatching = true;
        } else if (arguments[i] == QLatin1String("--next-every")) {
            nextEvery = arguments.value(++i).toDouble();
        } else if (arguments[i] == QLatin1String("--seek-every")) {
            seekEvery = arguments.value(++i).toDouble();
        } else if (arguments[i] == QLatin1String("--seek-to")) {
            for (const QString& place : arguments.value(++i).split(QLatin1Char(','))) {
                seekTo.append(place.toDouble());
            }
        }
    }
    // Ended by SIGTERM or SIGINT from the benchmark, through the event loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, quitPipe) != 0) {
        return 1;
    }
    QSocketNotifier quit(quitPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &app, [] { QApplication::quit(); });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    SettingsStore settings;
    Program program({&settings, QApplication::applicationDirPath(), nullptr, [] { return 0.5; }, false});
    AppCore& core = program.core();
    bool started = false;
    QTimer next;
    QTimer seek;
    QObject::connect(&core, &AppCore::ready, &app, [&] {
        if (std::exchange(started, true)) {
            return;
        }
        core.player()->setIntroOptions(options);
        core.commands().post([&core] { core.audition().PushButton1_Click(); }, CommandQueue::Origin::Window);
        if (nextEvery > 0.0) {
            next.start(static_cast<int>(nextEvery * 1000.0));
        }
        if (seekEvery > 0.0 && !seekTo.isEmpty()) {
            seek.start(static_cast<int>(seekEvery * 1000.0));
        }
    });
    seek.setTimerType(Qt::PreciseTimer);
    qsizetype seeks = 0;
    QObject::connect(&seek, &QTimer::timeout, &app, [&] {
        const double to = seekTo.at(seeks++ % seekTo.size());
        std::printf("seek %.6f\n", monotonicSeconds());
        std::fflush(stdout);
        core.audition().setPosition(core.audition().heardPath(), to);
    });
    next.setTimerType(Qt::PreciseTimer);
    QObject::connect(&next, &QTimer::timeout, &app, [&core] {
        std::printf("next %.6f\n", monotonicSeconds());
        std::fflush(stdout);
        core.audition().PushButton7_Click();
    });
    program.start();
    const int code = QApplication::exec();
    core.audition().close();
    return code;
}
