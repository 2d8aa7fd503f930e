// Decodes each file given with the engine's decoder, then runs the whole-file analysis over the
// decoded sound on this one thread, for bench/hook. One JSON line per file:
//   {"file": ..., "seconds": ..., "hook": 61.5 or null, "returns": 3, "onset": 0.48,
//    "decoding_ms": ..., "analysis_ms": ...}
// decoding_ms is the CPU time of the whole process while the file is decoded (GStreamer decodes
// on threads of its own); analysis_ms the CPU time of this thread for the analysis alone.
//   hook_probe [--hook-seconds S] FILE...

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <gst/gst.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "engine/analysis/songanalysis.h"
#include "engine/splice/decoder.h"
#include "engine/splice/framewindow.h"
#include "engine/splice/introcut.h"

using namespace Brindlecue;

namespace {

double cpuMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The whole file as interleaved stereo at the engine's rate; empty when it cannot be decoded.
std::vector<float> decodeWhole(const QString& path) {
    Splice::Decoder::Opened opened = Splice::Decoder::open(path, QDeadlineTimer(30000));
    if (!opened.decoder) {
        return {};
    }
    constexpr qint64 Everything = qint64(1) << 40;
    auto window = std::make_shared<Splice::FrameWindow>(0);
    opened.decoder->attach(window);
    window->want(Everything);
    if (!opened.decoder->run() || !window->waitFor(Everything, QDeadlineTimer(60000))) {
        return {};
    }
    return window->samples(0, window->endFrame());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    QStringList files = QCoreApplication::arguments().mid(1);
    double hookSeconds = 10.0;
    if (files.size() >= 2 && files.front() == QLatin1String("--hook-seconds")) {
        hookSeconds = files.at(1).toDouble();
        files = files.mid(2);
    }
    for (const QString& file : files) {
        const double decodeStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const std::vector<float> samples = decodeWhole(file);
        const double decodingMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - decodeStart;
        QJsonObject line{{QStringLiteral("file"), file}};
        if (samples.empty()) {
            line.insert(QStringLiteral("error"), QStringLiteral("not decoded"));
        } else {
            // The blocks the decoder hands over are about this size.
            constexpr std::size_t Block = 2304;
            const double analysisStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            Analysis::SongAnalyser analyser(Splice::OutputRate, Splice::Channels);
            for (std::size_t at = 0; at < samples.size(); at += Block) {
                analyser.add(
                    std::span<const float>(samples).subspan(at, std::min(Block, samples.size() - at)));
            }
            const Analysis::SongAnalysis analysis = analyser.finish(hookSeconds);
            const double analysisMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - analysisStart;
            const std::size_t lookAt = std::min(
                samples.size(), static_cast<std::size_t>(Splice::framesFor(32.0) * Splice::Channels));
            const auto onset = Splice::onsetFrame(std::span<const float>(samples).first(lookAt));
            line.insert(QStringLiteral("seconds"), analysis.seconds);
            line.insert(QStringLiteral("hook"),
                        analysis.hook.start ? QJsonValue(*analysis.hook.start) : QJsonValue());
            line.insert(QStringLiteral("returns"), analysis.hook.returns);
            line.insert(QStringLiteral("onset"), Splice::secondsFor(static_cast<double>(onset.value_or(0))));
            line.insert(QStringLiteral("decoding_ms"), decodingMs);
            line.insert(QStringLiteral("analysis_ms"), analysisMs);
        }
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    }
    return 0;
}
