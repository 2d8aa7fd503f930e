#pragma once
// What the status line and the one-time notices of playback remember between runs of
// the sequencer: a problem with the file just passed over is shown with the next intro,
// and the missing audio output is told once per run.

#include <QString>

#include <utility>

namespace Brindlecue {

class PlaybackNotices {
public:
    // A note to show with the next intro (e.g. a file that could not be played).
    void carry(QString note) { m_carried = std::move(note); }
    // Called when an intro starts: the carried note becomes this intro's note.
    void startIntro() { m_current = std::exchange(m_carried, {}); }
    const QString& introNote() const { return m_current; }
    // True the first time only.
    bool firstSilentOutput() { return !std::exchange(m_toldSilentOutput, true); }

private:
    QString m_carried;
    QString m_current;
    bool m_toldSilentOutput = false;
};

} // namespace Brindlecue
