#pragma once
// What the status line says about the intro heard (`name`: its file's name, or what its tags
// say it is): "name.mp3 — 12 of 3,450 — 7 s left" while
// it plays, "Paused — name.mp3 — 12 of 3,450 — 7 s left" while paused, "Stopped — name.mp3 —
// 12 of 3,450" when stopped; after the note of the intro when it has one.

#include <QString>

namespace Brindlecue::IntroStatus {

enum class Shown { Playing, Paused, Stopped };

QString text(const QString& fileName, qsizetype position, qsizetype count, int secondsLeft,
             const QString& note, Shown shown = Shown::Playing);

} // namespace Brindlecue::IntroStatus
