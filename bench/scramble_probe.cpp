// Times ScrambleText and UnscrambleText on a text of the given number of bytes, with the
// window's event pass before each byte as the program runs it. Prints: bytes, scramble ms,
// unscramble ms.

#include "core/samples/textscrambling.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

using namespace Brindlecue;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int bytes = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(MaxScrambledLength);
    const QString plain(bytes, QLatin1Char('s'));
    QElapsedTimer timer;
    timer.start();
    const QString stored = ScrambleText(plain, QLatin1String(SampleKey));
    const double scrambleMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const bool same = UnscrambleText(stored, QLatin1String(SampleKey)) == plain;
    const double unscrambleMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("%d %.2f %.2f\n", bytes, scrambleMs, unscrambleMs);
    return same ? 0 : 1;
}
