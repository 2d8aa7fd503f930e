// Measures start-up to window shown, for bench/startup.
//   startup_probe prepare DIR COUNT   creates COUNT empty .mp3 files under DIR and stores them as "Files"
//   startup_probe measure             prints the milliseconds from here to the window being shown

#include "app/form1.h"
#include "core/homepage.h"
#include "core/settingsstore.h"
#include "platform/desktopurlopener.h"
#include "platform/widgetprompts.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/listformats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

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
    WidgetPrompts prompts;
    DesktopUrlOpener opener;
    SettingsStore settings;
    Form1 form({prompts, opener, settings, [] { return 0.5; }, QApplication::applicationDirPath()});
    form.Form_Load();
    form.show();
    QApplication::processEvents();
    const qint64 elapsed = clock.elapsed();
    std::printf("%lld %lld\n", static_cast<long long>(elapsed),
                static_cast<long long>(form.ListView1->count()));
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
