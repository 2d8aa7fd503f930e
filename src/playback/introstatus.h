#pragma once
// What the window tells about the playing intro: the status line (file name, place in
// the play list, seconds left) and, once per run, that there is no audio output.

#include <QString>

namespace Brindlecue {

class Form1;

namespace IntroStatus {

// Where the playing intro ends, in seconds: its mark, or the file's end when the file
// is shorter (its unrounded length, so a short file is never waited on past its end).
double mark(const Form1& form);
// "name.mp3 — 12 of 3,450 — 7 s left", after `note` when there is one.
QString text(const QString& fileName, qsizetype position, qsizetype count, int secondsLeft,
             const QString& note);
void show(Form1& form);
void tellSilentOutputOnce(Form1& form);

} // namespace IntroStatus
} // namespace Brindlecue
