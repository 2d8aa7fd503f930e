/*
 * Adapts the audition to TransportCommands and PlaybackStatusSource. Every command is posted to
 * the CommandQueue as a Remote command, so it runs later from the event loop, in turn with the
 * window's own commands. Every status answer is read at call time from the audition, its player,
 * the options, the play list and the optional tag cache. Signals from those sources are forwarded
 * as changed or seeked, so a listener reads the status again after each change.
 */
#include "remotecontrol.h"

#include "core/audition/audition.h"
#include "core/audition/clsmusic.h"
#include "core/audition/filemoves.h"
#include "core/audition/playbackoptions.h"
#include "core/audition/tagcache.h"
#include "core/commandqueue.h"
#include "core/lists/playlist.h"

namespace Brindlecue {

RemoteControl::RemoteControl(Audition& audition, PlaybackOptions& options, Playlist& lists,
                             CommandQueue& commands, FileMoves* moves, TagCache* tags, QObject* parent)
    : PlaybackStatusSource(parent)
    , m_audition(audition)
    , m_options(options)
    , m_lists(lists)
    , m_commands(commands)
    , m_moves(moves)
    , m_tags(tags) {
    // Any change a listener shows (play state, heard file, volume, play list selection, newly read
    // tags) is forwarded as changed, and the listener then reads the whole status again.
    connect(&audition, &Audition::stateChanged, this, &PlaybackStatusSource::changed);
    connect(&audition, &Audition::heardChanged, this, &PlaybackStatusSource::changed);
    connect(&audition, &Audition::seeked, this, &PlaybackStatusSource::seeked);
    connect(&options, &PlaybackOptions::volumeChanged, this, &PlaybackStatusSource::changed);
    connect(&lists.playList(), &EntryListModel::selectionChanged, this, &PlaybackStatusSource::changed);
    // Without a tag cache, tags() stays empty, so there is nothing to forward.
    if (tags != nullptr) {
        connect(tags, &TagCache::tagsKnown, this, &PlaybackStatusSource::changed);
    }
}

void RemoteControl::startStop() {
    // The lambdas capture this, so the RemoteControl must outlive every posted command, or the
    // queue must be closed before it goes.
    m_commands.post([this] { m_audition.PushButton1_Click(); }, CommandQueue::Origin::Remote);
}

void RemoteControl::pauseResume() {
    m_commands.post([this] { m_audition.PushButton4_Click(); }, CommandQueue::Origin::Remote);
}

void RemoteControl::next() {
    m_commands.post([this] { m_audition.PushButton7_Click(); }, CommandQueue::Origin::Remote);
}

void RemoteControl::previous() {
    m_commands.post([this] { m_audition.PushButton6_Click(); }, CommandQueue::Origin::Remote);
}

void RemoteControl::setVolume(int position) {
    // The position is captured by value and passed on unchanged; no range check happens here.
    m_commands.post([this, position] { m_options.setVolume(position); }, CommandQueue::Origin::Remote);
}

void RemoteControl::keep() {
    // Without a FileMoves the command is dropped here and never posted.
    if (m_moves != nullptr) {
        m_commands.post([this] { m_moves->keep(); }, CommandQueue::Origin::Remote);
    }
}

void RemoteControl::undo() {
    if (m_moves != nullptr) {
        m_commands.post([this] { m_moves->undo(); }, CommandQueue::Origin::Remote);
    }
}

void RemoteControl::playOn() {
    m_commands.post([this] { m_audition.PlayOn_Click(); }, CommandQueue::Origin::Remote);
}

void RemoteControl::seekBy(double offset) {
    m_commands.post([this, offset] { m_audition.seekBy(offset); }, CommandQueue::Origin::Remote);
}

void RemoteControl::setPosition(const QString& path, double seconds) {
    // The path is copied into the command, so setPosition compares it with the file heard when the
    // command runs, not when it was asked for.
    m_commands.post([this, path, seconds] { m_audition.setPosition(path, seconds); },
                    CommandQueue::Origin::Remote);
}

MediaTags RemoteControl::tags() const {
    // This only reads the cache: a file whose tags were never requested, or are still being read,
    // gives empty tags, just like a file that has none.
    if (m_tags == nullptr) {
        return {};
    }
    return m_tags->tags(currentPath()).value_or(MediaTags{});
}

PlaybackStatusSource::Status RemoteControl::status() const {
    switch (m_audition.state()) {
    case Audition::State::Playing:
        return Status::Playing;
    case Audition::State::Paused:
        return Status::Paused;
    case Audition::State::Stopped:
        break;
    }
    return Status::Stopped;
}

// What is heard; before anything is, the play list's current entry.
QString RemoteControl::currentPath() const {
    if (const QString heard = m_audition.heardPath(); !heard.isEmpty()) {
        return heard;
    }
    const EntryListModel& list = m_lists.playList();
    // Positions count from 1, so 0 means nothing is selected, which gives an empty path.
    return list.selectedPosition() > 0 ? list.text(list.selectedPosition()) : QString();
}

double RemoteControl::lengthSeconds() const {
    const clsMusic* player = m_audition.player();
    // Without a player, both the length and the position read 0.
    return player != nullptr ? player->duration() : 0.0;
}

double RemoteControl::positionSeconds() const {
    const clsMusic* player = m_audition.player();
    return player != nullptr ? player->Position() : 0.0;
}

int RemoteControl::volume() const {
    return m_options.volume();
}

} // namespace Brindlecue
