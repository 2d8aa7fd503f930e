#pragma once
// The audition as the global hot keys and the desktop's media controls see it: each command
// is the window's command of the same name, run later from the event loop (never inside the
// caller, an event filter or a D-Bus handler) and marked as coming from a remote control;
// the status is read from the audition's own state.

#include "core/audition/playbackstatussource.h"
#include "core/audition/transportcommands.h"

namespace Brindlecue {

class Audition;
class CommandQueue;
class FileMoves;
class TagCache;
class PlaybackOptions;
class Playlist;

class RemoteControl : public PlaybackStatusSource, public TransportCommands {
    Q_OBJECT
public:
    RemoteControl(Audition& audition, PlaybackOptions& options, Playlist& lists, CommandQueue& commands,
                  FileMoves* moves = nullptr, TagCache* tags = nullptr, QObject* parent = nullptr);

    void startStop() override;
    void pauseResume() override;
    void next() override;
    void previous() override;
    void setVolume(int position) override;
    void keep() override;
    void undo() override;
    void playOn() override;
    void seekBy(double offset) override;
    void setPosition(const QString& path, double seconds) override;

    Status status() const override;
    QString currentPath() const override;
    double lengthSeconds() const override;
    double positionSeconds() const override;
    int volume() const override;
    MediaTags tags() const override;

private:
    Audition& m_audition;
    PlaybackOptions& m_options;
    Playlist& m_lists;
    CommandQueue& m_commands;
    FileMoves* m_moves;
    TagCache* m_tags;
};

} // namespace Brindlecue
