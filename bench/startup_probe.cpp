// Measures start-up, for bench/startup.
//   startup_probe prepare DIR COUNT   creates COUNT empty .mp3 files under DIR and stores them as "Files"
//   startup_probe measure             prints "<usable ms> <complete ms> <entries>": from here to the
//                                     window shown and answering events, and to the stored lists
//                                     being read, tested and rebuilt into the play list

#include "app/program.h"
#include "core/appcore.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/listformats.h"
#include "core/lists/playlist.h"
#include "core/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

using namespace Brindlecue;

namespace {

int prepare(const QString& root, int count) {
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/Artist %1/Album %2").arg(i / 1000).arg((i / 100) % 10);
        if (i % 100 == 0 && !QDir().mkpath(folder)) {
            return 1;
        }
        const QString path = folder + QStringLiteral("/%1 - A Song Title With Some Length.mp3").arg(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        paths << path;
    }
    SettingsStore().write(QLatin1String(SettingsKeys::Files), ListFormats::joinFiles(paths));
    return 0;
}

int measure(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    SettingsStore settings;
    Program program({&settings, QApplication::applicationDirPath(), nullptr, [] { return 0.5; }, false});
    qint64 usable = -1;
    qint64 complete = -1;
    const auto finishIfDone = [&] {
        if (usable >= 0 && complete >= 0) {
            QApplication::quit();
        }
    };
    QObject::connect(&program.core(), &AppCore::ready, &app, [&] {
        complete = clock.elapsed();
        finishIfDone();
    });
    program.start();
    // The first turn of the event loop after the window was shown: it answers from here on.
    QTimer::singleShot(0, &app, [&] {
        usable = clock.elapsed();
        finishIfDone();
    });
    QApplication::exec();
    std::printf("%lld %lld %lld\n", static_cast<long long>(usable), static_cast<long long>(complete),
                static_cast<long long>(program.core().lists().files().count()));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 4 && QByteArray(argv[1]) == "prepare") {
        return prepare(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    if (argc >= 2 && QByteArray(argv[1]) == "measure") {
        return measure(argc, argv);
    }
    std::fprintf(stderr, "usage: startup_probe prepare DIR COUNT | measure\n");
    return 2;
}
