/*
 * Reads artist, title, album and a picture of one file on a worker and reports the outcome as
 * tagsRead or tagsFailed. read() numbers each request, records its ticket in m_running and starts
 * a guard timer. Whichever of the posted outcome and the guard first removes the request from
 * m_running reports it; the other then does nothing, so each request gets at most one signal.
 * readTags() does the blocking work, using the helpers above it to gather tag lists, pick the
 * first non-empty text and store the first picture.
 */
#include "discoverertagreader.h"

#include <memory>
#include <optional>

#include <gst/pbutils/pbutils.h>

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "core/mailbox.h"
#include "engine/gstreamer/gstpointers.h"
#include "engine/tagreaderfactory.h"

namespace Brindlecue::Gst {

namespace {

// Past the discoverer's own limit, the guard's extra time before a read is given up.
constexpr int GuardSlackMs = 1000;
// Files whose tags are read at once.
constexpr int ReaderThreads = 2;

// Deleters so the GStreamer objects below are released on every return path.
struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct StreamListFree {
    void operator()(GList* list) const { gst_discoverer_stream_info_list_free(list); }
};
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

// tags is set on success; otherwise why holds the message for tagsFailed.
struct Outcome {
    std::optional<MediaTags> tags;
    QString why;
};

// Every tag list the discoverer found: the container's and each stream's.
QList<const GstTagList*> tagListsOf(GList* streams) {
    QList<const GstTagList*> lists;
    for (GList* item = streams; item; item = item->next) {
        auto* stream = static_cast<GstDiscovererStreamInfo*>(item->data);
        // A container's own tags come before its stream tags, and textTag takes the first match,
        // so the container wins a conflict.
        if (GST_IS_DISCOVERER_CONTAINER_INFO(stream)) {
            if (const GstTagList* tags =
                    gst_discoverer_container_info_get_tags(GST_DISCOVERER_CONTAINER_INFO(stream))) {
                lists << tags;
            }
        }
        if (const GstTagList* tags = gst_discoverer_stream_info_get_tags(stream)) {
            lists << tags;
        }
    }
    return lists;
}

QString textTag(const QList<const GstTagList*>& lists, const char* tag) {
    for (const GstTagList* list : lists) {
        gchar* raw = nullptr;
        // The string is a copy the caller owns, handed to CharPtr. A value that is blank after
        // trimming is passed over, so a later list may still supply one.
        if (gst_tag_list_get_string(list, tag, &raw) && raw) {
            const CharPtr value(raw);
            QString text = QString::fromUtf8(value.get()).trimmed();
            if (!text.isEmpty()) {
                return text;
            }
        }
    }
    return {};
}

// The file's picture, written to the cache: its front cover where it says which one that is.
QString pictureOf(const QList<const GstTagList*>& lists, const PictureCache& pictures) {
    // Full images are tried in every list before any preview, and only the first of each tag per
    // list.
    for (const char* tag : {GST_TAG_IMAGE, GST_TAG_PREVIEW_IMAGE}) {
        for (const GstTagList* list : lists) {
            GstSample* raw = nullptr;
            if (!gst_tag_list_get_sample_index(list, tag, 0, &raw) || !raw) {
                continue;
            }
            const SamplePtr sample(raw);
            GstBuffer* buffer = gst_sample_get_buffer(sample.get());
            GstCaps* caps = gst_sample_get_caps(sample.get());
            GstMapInfo map;
            if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                continue;
            }
            // The bytes are copied out so the buffer can be unmapped before the cache is called.
            const QByteArray bytes(reinterpret_cast<const char*>(map.data), static_cast<qsizetype>(map.size));
            gst_buffer_unmap(buffer, &map);
            // The caps' structure name, such as image/jpeg, or empty when the sample has no caps.
            const QString mimeType =
                caps && gst_caps_get_size(caps) > 0
                    ? QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)))
                    : QString();
            // An empty path means the cache did not keep it; the search goes on with the next
            // sample.
            QString path = pictures.store(bytes, mimeType);
            if (!path.isEmpty()) {
                return path;
            }
        }
    }
    return {};
}

// Reads the file's tags; blocks up to the reader's limit (worker threads only).
Outcome readTags(const QString& path, const PictureCache& pictures) {
    const QFileInfo file(path);
    if (!file.exists()) {
        return {std::nullopt, QStringLiteral("The file does not exist.")};
    }
    // A folder, a FIFO or a device: opening one would wait for data that may never come.
    if (!file.isFile()) {
        return {std::nullopt, QStringLiteral("This is not a media file.")};
    }
    GError* rawError = nullptr;
    // The discoverer's timeout is in nanoseconds: a limit of 5000 ms becomes 5000 * GST_MSECOND =
    // 5e9 ns.
    const std::unique_ptr<GstDiscoverer, GObjectUnref> discoverer(
        gst_discoverer_new(static_cast<GstClockTime>(TagReader::readLimitMs()) * GST_MSECOND, &rawError));
    ErrorPtr error(rawError);
    if (!discoverer) {
        return {std::nullopt,
                QStringLiteral("Tags cannot be read: %1")
                    .arg(error ? QString::fromUtf8(error->message) : QStringLiteral("no discoverer"))};
    }
    const CharPtr uri(gst_filename_to_uri(QFile::encodeName(file.absoluteFilePath()).constData(), nullptr));
    // GLib wants the error slot null before each call that may fill it.
    rawError = nullptr;
    const std::unique_ptr<GstDiscovererInfo, GObjectUnref> info(
        gst_discoverer_discover_uri(discoverer.get(), uri.get(), &rawError));
    error.reset(rawError);
    const GstDiscovererResult result =
        info ? gst_discoverer_info_get_result(info.get()) : GST_DISCOVERER_ERROR;
    switch (result) {
    case GST_DISCOVERER_OK:
        break;
    case GST_DISCOVERER_TIMEOUT:
        return {std::nullopt, QStringLiteral("The file took too long to read.")};
    default:
        return {std::nullopt,
                QStringLiteral("This is not a media file that can be read (%1).")
                    .arg(error ? QString::fromUtf8(error->message) : QStringLiteral("unknown format"))};
    }
    // The tag lists point into info and streams, so they are used only before both are freed on
    // return.
    const std::unique_ptr<GList, StreamListFree> streams(gst_discoverer_info_get_stream_list(info.get()));
    const QList<const GstTagList*> lists = tagListsOf(streams.get());
    MediaTags tags;
    tags.artist = textTag(lists, GST_TAG_ARTIST);
    tags.title = textTag(lists, GST_TAG_TITLE);
    tags.album = textTag(lists, GST_TAG_ALBUM);
    tags.picturePath = pictureOf(lists, pictures);
    return {tags, {}};
}

} // namespace

DiscovererTagReader::DiscovererTagReader(PictureCache pictures, QObject* parent)
    : TagReader(parent)
    , m_pictures(std::move(pictures))
    , m_mailbox(std::make_shared<Mailbox>(this))
    , m_workers(ReaderThreads) {
    gst_init(nullptr, nullptr);
    qRegisterMetaType<MediaTags>();
}

DiscovererTagReader::~DiscovererTagReader() {
    m_mailbox->close();
}

quint64 DiscovererTagReader::read(const QString& path) {
    // Request numbers start at 1 and only grow, so 0 is never a request.
    const quint64 request = ++m_lastRequest;
    // The worker gets its own copy of the cache and touches this only inside the posted delivery.
    const PictureCache pictures = m_pictures;
    m_running[request] =
        m_workers.run(WorkerThreads::Priority::Ahead, [mailbox = m_mailbox, this, request, path, pictures] {
            const Outcome outcome = readTags(path, pictures);
            mailbox->post([this, request, path, outcome] {
                // erase returns 0 when the guard has already reported this request, and the late
                // outcome is then dropped.
                if (!m_running.erase(request)) {
                    return; // given up already
                }
                if (outcome.tags) {
                    Q_EMIT tagsRead(request, path, *outcome.tags);
                } else {
                    Q_EMIT tagsFailed(request, path, outcome.why);
                }
            });
        });
    // The guard fires a second after the discoverer's own limit, e.g. 5000 + 1000 = 6000 ms; with
    // this as its context it never fires after the reader is gone.
    QTimer::singleShot(readLimitMs() + GuardSlackMs, this, [this, request, path] {
        const auto running = m_running.find(request);
        if (running == m_running.end()) {
            return;
        }
        // Removing the entry is what silences the outcome should the worker still finish later.
        m_workers.abandon(running->second);
        m_running.erase(running);
        Q_EMIT tagsFailed(request, path, QStringLiteral("The file took too long to read."));
    });
    return request;
}

} // namespace Brindlecue::Gst

namespace Brindlecue {

// The default reader, with a default picture cache.
std::unique_ptr<TagReader> createTagReader() {
    return std::make_unique<Gst::DiscovererTagReader>();
}

} // namespace Brindlecue
