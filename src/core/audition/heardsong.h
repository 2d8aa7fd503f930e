#pragma once
// The heard file as the song's overview shows it: its length, the span its intro plays, its
// overview (loudness over time, hook) once the engine has worked it out, its album and
// picture, and where it plays now; and the overview's commands (play on from a place, jump),
// which are the audition's seeks.

#include "core/audition/songoverview.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace Brindlecue {

class Audition;
class TagCache;

class HeardSong : public QObject {
    Q_OBJECT
public:
    struct Shown {
        // Empty when no file is heard.
        QString path;
        double duration = 0.0;
        double introStart = 0.0;
        // Where the intro ends; nullopt while the file plays on to its end.
        std::optional<double> introEnd;
        // Null while it is being worked out; empty levels when the file could not be analysed.
        std::shared_ptr<const SongOverview> overview;
        QString album;
        // A local image file; empty when the file carries no picture.
        QString picturePath;
        bool playing = false;
        bool stopped = true;
    };

    HeardSong(Audition& audition, TagCache* tags, QObject* parent = nullptr);

    Shown shown() const;
    // Seconds into the heard file, as heard now (read it as often as the picture moves).
    double position() const;

    // The heard file plays on from `seconds` (a click on the overview); nothing while stopped.
    void playOnFrom(double seconds);
    // From where it plays, `offset` seconds on or back (past its end: the next intro).
    void jump(double offset);

signals:
    // Anything shown() gives may have changed.
    void changed();

private:
    Audition& m_audition;
    TagCache* m_tags;
};

} // namespace Brindlecue
