#pragma once
// Reads what a media file says about itself: artist, title, album and the picture it carries
// (for the status line and desktop media widgets). Asynchronous: read() returns at once, the
// file is read on the reader's own threads in bounded time, and the outcome comes by signal to
// the thread the reader lives in.

#include <QMetaType>
#include <QObject>
#include <QString>

namespace Brindlecue {

struct MediaTags {
    QString artist;
    QString title;
    QString album;
    // A local file holding the file's picture; empty when it carries none.
    QString picturePath;

    bool operator==(const MediaTags&) const = default;
};

class TagReader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TagReader() override = default;

    // Starts reading the file at `path`; tagsRead or tagsFailed follows, with the number
    // returned here. A file without tags is read fine, with empty tags.
    virtual quint64 read(const QString& path) = 0;

    // How long one file may take before it counts as failed.
    static constexpr int readLimitMs() { return 5000; }

signals:
    void tagsRead(quint64 request, const QString& path, const Brindlecue::MediaTags& tags);
    void tagsFailed(quint64 request, const QString& path, const QString& why);
};

} // namespace Brindlecue

Q_DECLARE_METATYPE(Brindlecue::MediaTags)
