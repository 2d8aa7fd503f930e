#pragma once
// What the status line says about the intro heard: "name.mp3 — 12 of 3,450 — 7 s left",
// after the note of the intro when it has one.

#include <QString>

namespace Brindlecue::IntroStatus {

QString text(const QString& fileName, qsizetype position, qsizetype count, int secondsLeft,
             const QString& note);

} // namespace Brindlecue::IntroStatus
