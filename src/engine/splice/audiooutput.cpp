/*
 * Builds the output sink from a pipeline description read from the environment, using
 * autoaudiosink when the description is blank. Once that default sink is opened, it can tell
 * whether the sink found no device and fell back to silence.
 */
#include "audiooutput.h"

#include <QLoggingCategory>

namespace Brindlecue::Splice {

namespace {
Q_LOGGING_CATEGORY(lcOutput, "brindlecue.engine.output", QtWarningMsg)
}

QByteArray AudioOutput::chosen() {
    // Read again on each call, so a changed environment counts for the next sink made.
    return qgetenv(EnvironmentVariable);
}

Gst::ElementPtr AudioOutput::make(const QByteArray& description, QString& why) {
    if (description.trimmed().isEmpty()) {
        return Gst::adoptElement(gst_element_factory_make("autoaudiosink", nullptr));
    }
    GError* rawError = nullptr;
    // TRUE ghosts the bin's unlinked pads, so the bin links like a single element.
    Gst::ElementPtr sink =
        Gst::adoptElement(gst_parse_bin_from_description(description.constData(), TRUE, &rawError));
    const Gst::ErrorPtr error(rawError);
    // Any error rejects the description, even when a bin was built.
    if (error) {
        qCWarning(lcOutput) << EnvironmentVariable << "cannot be used:" << error->message;
        why = QStringLiteral("%1 cannot be used (%2)")
                  .arg(QLatin1String(EnvironmentVariable), QString::fromUtf8(error->message));
        return nullptr;
    }
    return sink;
}

bool AudioOutput::isSilentFallback(GstElement* sink) {
    if (!sink || !GST_IS_BIN(sink)) {
        return false;
    }
    GstElementFactory* factory = gst_element_get_factory(sink);
    if (!factory || g_strcmp0(GST_OBJECT_NAME(factory), "autoaudiosink") != 0) {
        return false;
    }
    // autoaudiosink holds the sink it chose as its one child.
    const Gst::ObjectPtr<GObject> child(gst_child_proxy_get_child_by_index(GST_CHILD_PROXY(sink), 0));
    if (!child || !GST_IS_ELEMENT(child.get())) {
        // No chosen child counts as silent.
        return true;
    }
    GstElementFactory* chosen = gst_element_get_factory(GST_ELEMENT(child.get()));
    return !chosen || g_strcmp0(GST_OBJECT_NAME(chosen), "fakesink") == 0;
}

} // namespace Brindlecue::Splice
