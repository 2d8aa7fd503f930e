#pragma once
// The sequencer's rules that need no window: which entry comes next, the random pick,
// where an intro ends and which paths count as playable files.

#include <QString>

#include <functional>

namespace Brindlecue::SequencerRules {

// A number in [0, 1).
using Uniform = std::function<double()>;

// A whole number from 1 to n, each equally likely: int(uniform() * n) + 1.
qsizetype RandomIndex(qsizetype n, const Uniform& uniform);
// A random position other than `current` when there is more than one entry.
qsizetype randomOtherThan(qsizetype current, qsizetype n, const Uniform& uniform);

// The intro length typed in the seconds box: a 16-bit signed whole number, halves to even.
// Throws AppError for text that is not a number or lies outside -32768..32767.
int introSeconds(const QString& text);
// Where the intro ends: start + seconds, rounded to the nearest whole second (halves to even).
qint64 introEnd(double start, const QString& text);
// The nearest whole second of a length (halves to even).
qint64 wholeSeconds(double seconds);

// A normal file is at the path (a folder, a hidden file or nothing counts as missing).
bool isNormalFile(const QString& path);

} // namespace Brindlecue::SequencerRules
