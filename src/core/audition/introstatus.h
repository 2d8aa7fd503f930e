#pragma once
// What the status line says about the intro heard (`name`: its file's name, or what its tags
// say it is): "name.mp3 — 12 of 3,450 — 7 s left" while
// it plays, "Paused — name.mp3 — 12 of 3,450 — 7 s left" while paused, "Stopped — name.mp3 —
// 12 of 3,450" when stopped. `note` (a sentence about what happened, such as a file passed
// over) comes first; `cut` (what was done to the intro: "+4.5 dB", "starts after 1.2 s of
// silence") comes last, set off by a dash. A file that plays on past its intro says so before
// the time left, which is then the time to the file's end: "name.mp3 — 12 of 3,450 — plays on —
// 47 s left".

#include <QString>

namespace Brindlecue::IntroStatus {

enum class Shown { Playing, Paused, Stopped };

QString text(const QString& fileName, qsizetype position, qsizetype count, int secondsLeft,
             const QString& note, Shown shown = Shown::Playing, const QString& cut = {},
             bool playsOn = false);

} // namespace Brindlecue::IntroStatus
