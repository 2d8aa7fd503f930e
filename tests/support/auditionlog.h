#pragma once
// Records what the audition of a running program lets the user hear: the name of each file
// whose intro began, in order, and every change the audition made while a message box was
// open (a box runs its own event loop; nothing of the audition may run inside it).

#include <QFileInfo>
#include <QObject>
#include <QStringList>

#include "support/programfixture.h"

namespace Brindlecue::Testing {

class AuditionLog {
public:
    explicit AuditionLog(ProgramFixture& fixture)
        : m_fixture(fixture) {
        Audition& audition = fixture.audition();
        QObject::connect(&audition, &Audition::heardChanged, &m_context, [this] {
            heard << QFileInfo(m_fixture.audition().heardPath()).completeBaseName();
            noteInsideBox(QStringLiteral("heard ") + heard.last());
        });
        QObject::connect(&audition, &Audition::stateChanged, &m_context, [this](Audition::State state) {
            noteInsideBox(QStringLiteral("state %1").arg(static_cast<int>(state)));
        });
    }

    // The names (without ".mp3") of the files heard, one per intro begun.
    QStringList heard;
    // What the audition did while a box was open.
    QStringList insideBox;

    // Waits until `count` intros have begun; false after `limitMs`.
    bool waitForIntros(qsizetype count, int limitMs = 10000) const {
        return waitFor([&] { return heard.size() >= count; }, limitMs);
    }
    // The intros heard so far, separated by spaces ("a b c").
    QString sequence() const { return heard.join(QLatin1Char(' ')); }

private:
    void noteInsideBox(const QString& what) {
        if (m_fixture.prompts.isOpen()) {
            insideBox << what;
        }
    }

    ProgramFixture& m_fixture;
    QObject m_context;
};

} // namespace Brindlecue::Testing
