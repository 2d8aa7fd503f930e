// Auditions the given MP3 files in order with 1-second intros through the player and the
// default audio output, each file following the one before without a gap, then ends; for
// bench/intro-timeline.
//   intro_probe FILE...

#include "core/audition/clsmusic.h"
#include "engine/mediaenginefactory.h"

#include <cstdio>

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

using namespace Brindlecue;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList files = QCoreApplication::arguments().mid(1);
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: intro_probe FILE...\n");
        return 2;
    }
    constexpr double IntroSeconds = 1.0;
    clsMusic player(createMediaEngine());
    qsizetype next = 0;
    // Each intro that sounds names the one after it as its follower, so it is opened ahead.
    QObject::connect(&player, &clsMusic::introStarted, &app,
                     [&](quint64, const QString& path, const MediaFacts&) {
                         std::fprintf(stderr, "started %s\n", qPrintable(path));
                         if (next < files.size()) {
                             player.followWith(files[next++], IntroSeconds);
                         }
                     });
    QObject::connect(&player, &clsMusic::introFailed, &app,
                     [&](quint64, const QString& path, MediaEngine::Failure, const QString& why) {
                         std::fprintf(stderr, "failed %s: %s\n", qPrintable(path), qPrintable(why));
                     });
    // The last intro ends with no follower: the audition is over.
    QObject::connect(&player, &clsMusic::introEnded, &app, [&](quint64) {
        player.Release();
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, &app, [&] { player.startIntro(files[next++], IntroSeconds); });
    return QCoreApplication::exec();
}
