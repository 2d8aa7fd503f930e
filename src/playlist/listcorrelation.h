#pragma once
// Rebuilds the hidden play list from scratch: the file list's entries first, then the MP3
// files of each listed folder and its sub-folders, level by level. Shows the busy pointer
// while it works, and its progress on the window's status line.
//
// The scan lets pending events run, so a handler may ask for a rebuild while one is
// running. Such a request does not run nested: it is remembered, and one more rebuild
// runs right after the running one ends, so the play list always ends up matching the
// lists as they are then.

#include <QObject>

namespace Brindlecue {

class Form1;
class WorkPacer;

// Lets pending events run during long list work and shows its progress on the status line.
WorkPacer statusLinePacer(Form1& form);

class ListCorrelation : public QObject {
    Q_OBJECT
public:
    explicit ListCorrelation(Form1& form);

    void CorrelateListviewsWrapper();
    bool isRunning() const { return m_running; }

private:
    void rebuild();

    Form1& m_form;
    bool m_running = false;
    bool m_requestedAgain = false;
};

} // namespace Brindlecue
