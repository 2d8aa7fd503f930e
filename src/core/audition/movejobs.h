#pragma once
// The moves of files (to the trash, into the keep folder, and back) run here, each on a thread
// of its own; their outcomes come back to this object's thread as the program's own news
// (CommandQueue::runInternal), so they never run inside another command.
//
// The close waits for moves under way, a few seconds at most, and hands over their outcomes at
// once, so the lists it saves name each file where it is. A move still running then is asked
// to stop (a copy across drives stops, removes its part-copy and leaves the original) and given
// a moment more; one stuck in the file system even so is left to its thread.

#include "core/commandqueue.h"
#include "core/keep/keepmover.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace Brindlecue {

class Mailbox;

class MoveJobs : public QObject {
    Q_OBJECT
public:
    using Control = KeepMover::Control;

    explicit MoveJobs(CommandQueue& commands, QObject* parent = nullptr);
    ~MoveJobs() override;

    // Runs `move` on a worker thread; `done` gets its outcome on this object's thread, as the
    // program's news from `origin` (or during finish()).
    template <class Outcome>
    void start(std::function<Outcome(Control&)> move, std::function<void(const Outcome&)> done,
               CommandQueue::Origin origin = CommandQueue::Origin::Window) {
        launch(
            [move = std::move(move), done = std::move(done)](Control& control) -> std::function<void()> {
                Outcome outcome = move(control);
                return [done, outcome] { done(outcome); };
            },
            origin);
    }

    bool isRunning() const { return !m_jobs.isEmpty(); }
    // The outcomes being handed over now are those of the close: they change the lists, and say
    // nothing to the user.
    bool isFinishing() const { return m_finishing; }
    // The program closes: waits up to `wait` for the moves under way and hands their outcomes
    // over now; asks those still running to stop, and waits `grace` more for them.
    void finish(std::chrono::milliseconds wait = WaitAtClose,
                std::chrono::milliseconds grace = GraceAfterStop);

    static constexpr std::chrono::milliseconds WaitAtClose{4000};
    static constexpr std::chrono::milliseconds GraceAfterStop{1000};

private:
    struct Job;
    void launch(std::function<std::function<void()>(Control&)> work, CommandQueue::Origin origin);
    void handOver(const std::shared_ptr<Job>& job);

    CommandQueue& m_commands;
    std::shared_ptr<Mailbox> m_mailbox;
    QList<std::shared_ptr<Job>> m_jobs;
    bool m_finishing = false;
};

} // namespace Brindlecue
