#pragma once
// Records what a player says about its intros, in order, so tests can wait for a signal
// and then ask what came before it.

#include <QList>
#include <QObject>
#include <QTest>

#include "core/audition/clsmusic.h"

namespace Brindlecue::Testing {

struct IntroEvent {
    enum Kind { Started, Failed, Ended };
    Kind kind;
    quint64 id;
    MediaEngine::Failure failure = MediaEngine::Failure::Unplayable;
    MediaFacts facts;
    // The player's position when the signal came.
    double position = 0.0;
};

class IntroSignals {
public:
    explicit IntroSignals(clsMusic& player) {
        QObject::connect(&player, &clsMusic::introStarted, &m_context,
                         [this, &player](quint64 id, const QString&, const MediaFacts& facts) {
                             events << IntroEvent{IntroEvent::Started, id, {}, facts, player.Position()};
                         });
        QObject::connect(
            &player, &clsMusic::introFailed, &m_context,
            [this, &player](quint64 id, const QString&, MediaEngine::Failure failure, const QString&) {
                events << IntroEvent{IntroEvent::Failed, id, failure, {}, player.Position()};
            });
        QObject::connect(&player, &clsMusic::introEnded, &m_context, [this, &player](quint64 id) {
            events << IntroEvent{IntroEvent::Ended, id, {}, {}, player.Position()};
        });
    }

    // The index of the first event of `kind` for `id`, or -1.
    qsizetype find(IntroEvent::Kind kind, quint64 id) const {
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (events[i].kind == kind && events[i].id == id) {
                return i;
            }
        }
        return -1;
    }
    bool has(IntroEvent::Kind kind, quint64 id) const { return find(kind, id) >= 0; }
    // Waits (letting events run) until the event came; false after `limitMs`.
    bool waitFor(IntroEvent::Kind kind, quint64 id, int limitMs = 10000) {
        return QTest::qWaitFor([&] { return has(kind, id); }, limitMs);
    }
    const IntroEvent& event(IntroEvent::Kind kind, quint64 id) const { return events[find(kind, id)]; }
    // Opens `path` with setFileName and waits until it is ready (true) or failed.
    static bool load(clsMusic& player, const QString& path) {
        IntroSignals signals_(player);
        player.setFileName(path);
        const bool done = QTest::qWaitFor([&] { return !signals_.events.isEmpty(); }, 10000);
        return done && signals_.events.first().kind == IntroEvent::Started;
    }

    QList<IntroEvent> events;

private:
    QObject m_context;
};

} // namespace Brindlecue::Testing
