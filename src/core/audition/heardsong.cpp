/*
 * Turns the audition's heard file into one snapshot for the song overview. shown() reads the path,
 * length, intro span, overview, album and picture, and play state from the Audition, and from the
 * TagCache when one is given. The constructor forwards every audition signal that can change that
 * snapshot as a single changed(). It forwards tag arrivals too, but only for the heard path.
 * playOnFrom() and jump() pass straight to the audition's seeks.
 */
#include "heardsong.h"

#include "core/audition/audition.h"
#include "core/audition/clsmusic.h"
#include "core/audition/tagcache.h"

namespace Brindlecue {

HeardSong::HeardSong(Audition& audition, TagCache* tags, QObject* parent)
    : QObject(parent)
    , m_audition(audition)
    , m_tags(tags) {
    connect(&audition, &Audition::heardChanged, this, &HeardSong::changed);
    connect(&audition, &Audition::stateChanged, this, &HeardSong::changed);
    connect(&audition, &Audition::overviewKnown, this, &HeardSong::changed);
    connect(&audition, &Audition::playingOnChanged, this, &HeardSong::changed);
    connect(&audition, &Audition::seeked, this, &HeardSong::changed);
    if (tags != nullptr) {
        connect(tags, &TagCache::tagsKnown, this, [this](const QString& path) {
            // Tags arriving for any other file are ignored, so reading tags ahead of time causes
            // no redraw.
            if (path == m_audition.heardPath()) {
                emit changed();
            }
        });
    }
}

HeardSong::Shown HeardSong::shown() const {
    Shown shown;
    const clsMusic* player = m_audition.player();
    // A heard intro id of 0 means nothing is heard: the default Shown is returned, with an empty
    // path and stopped true.
    if (player == nullptr || m_audition.heardIntro() == 0) {
        return shown;
    }
    shown.path = m_audition.heardPath();
    const MediaFacts& facts = m_audition.heardFacts();
    // The engine's facts win; when their duration is 0 or less, the player's own duration is used.
    shown.duration = facts.duration > 0.0 ? facts.duration : player->duration();
    shown.introStart = facts.startOffset;
    // introEnd stays nullopt while the file plays on, so no end is drawn.
    if (!m_audition.playingOn()) {
        shown.introEnd = m_audition.introMark();
    }
    shown.overview = player->overview();
    if (m_tags != nullptr) {
        if (const std::optional<MediaTags> tags = m_tags->tags(shown.path)) {
            shown.album = tags->album;
            shown.picturePath = tags->picturePath;
        }
    }
    shown.playing = m_audition.state() == Audition::State::Playing;
    // Paused leaves both playing and stopped false.
    shown.stopped = m_audition.state() == Audition::State::Stopped;
    return shown;
}

double HeardSong::position() const {
    const clsMusic* player = m_audition.player();
    // Uses the same guard as shown(), so the position reads 0 whenever shown() is empty.
    return player != nullptr && m_audition.heardIntro() != 0 ? player->Position() : 0.0;
}

void HeardSong::playOnFrom(double seconds) {
    m_audition.setPosition(m_audition.heardPath(), seconds);
}

void HeardSong::jump(double offset) {
    m_audition.seekBy(offset);
}

} // namespace Brindlecue
