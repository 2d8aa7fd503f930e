// Measures one play-list rebuild over a folder tree, for bench/rebuild.
//   rebuild_probe FOLDER OUTPUT   lists FOLDER in the folder list, rebuilds the play list,
//                                 writes the play list to OUTPUT (one path a line) and prints
//                                 "<milliseconds> <entries> <longest stall in milliseconds>"
// The stall is the longest time the event loop went without running during the rebuild,
// seen by a timer that asks to run every millisecond.

#include "app/form1.h"
#include "core/settingsstore.h"
#include "platform/desktopurlopener.h"
#include "platform/widgetprompts.h"
#include "core/lists/entrylistmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Brindlecue;

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rebuild_probe FOLDER OUTPUT\n");
        return 2;
    }
    QApplication app(argc, argv);
    WidgetPrompts prompts;
    DesktopUrlOpener opener;
    SettingsStore settings;
    Form1 form({prompts, opener, settings, [] { return 0.5; }, QApplication::applicationDirPath()});
    form.show();
    QApplication::processEvents();
    form.ListView3->add(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/'));

    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(1);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.elapsed());
        sinceTick.restart();
    });

    QElapsedTimer clock;
    ticker.start();
    sinceTick.start();
    clock.start();
    form.CorrelateListviewsWrapper();
    const qint64 elapsed = clock.elapsed();
    longestStall = std::max(longestStall, sinceTick.elapsed());
    ticker.stop();

    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly)) {
        return 1;
    }
    for (const QString& path : form.ListView2->entries()) {
        output.write(QFile::encodeName(path) + '\n');
    }
    std::printf("%lld %lld %lld\n", static_cast<long long>(elapsed),
                static_cast<long long>(form.ListView2->count()), static_cast<long long>(longestStall));
    return 0;
}
