#pragma once
// The program's sound as it leaves its output: written to a file (16-bit stereo at the
// output's rate) instead of played, paced as a sound card would take it, and what the file
// shows: which test tone sounded from which sample to which (tones are told apart by their
// frequency), and how loud. Cuts and levels measured on it hold to the millisecond however
// busy the machine is, since the file is the output itself, not a clock read beside it.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Brindlecue::Testing {

// Points the output of engines made from now on at `rawPath`.
inline void recordOutputTo(const QString& rawPath) {
    qputenv("BRINDLECUE_AUDIO_SINK",
            QByteArrayLiteral("audioconvert ! audio/x-raw,format=S16LE,channels=2 ! filesink location=\"") +
                QFile::encodeName(rawPath) + QByteArrayLiteral("\""));
}

class OutputRecording {
public:
    static constexpr int Rate = 44100;
    // A sample further from zero than this counts as sound (the test tones peak at 12000).
    static constexpr int Present = 300;

    // One stretch in which one steady tone sounded, in samples from the recording's start.
    struct Sounding {
        double frequency = 0.0;
        qint64 start = 0;
        qint64 end = 0;
        int peak = 0;
        double seconds() const { return static_cast<double>(end - start) / Rate; }
        double startSeconds() const { return static_cast<double>(start) / Rate; }
    };

    explicit OutputRecording(const QString& rawPath) {
        QFile file(rawPath);
        if (!file.open(QIODevice::ReadOnly)) {
            return;
        }
        const QByteArray data = file.readAll();
        m_left.reserve(static_cast<std::size_t>(data.size() / 4));
        m_right.reserve(static_cast<std::size_t>(data.size() / 4));
        for (qsizetype i = 0; i + 3 < data.size(); i += 4) {
            m_left.push_back(sample(data, i));
            m_right.push_back(sample(data, i + 2));
        }
    }

    qint64 frames() const { return static_cast<qint64>(m_left.size()); }

    // The soundings of the left channel in order. A tone is followed from one upward zero
    // crossing to the next; a stretch ends where the period changes by more than 4 % or the
    // sound falls silent. Stretches shorter than 10 ms (the clicks and fades of a cut) are left out.
    std::vector<Sounding> soundings() const {
        std::vector<Sounding> found;
        Sounding current;
        double lastCrossing = -1.0;
        double periodSum = 0.0;
        int periods = 0;
        int peakSinceCrossing = 0;
        const auto close = [&] {
            if (periods > 0 && current.end - current.start >= Rate / 100) {
                current.frequency = Rate / (periodSum / periods);
                found.push_back(current);
            }
            periods = 0;
            periodSum = 0.0;
        };
        for (std::size_t i = 1; i < m_left.size(); ++i) {
            peakSinceCrossing = std::max(peakSinceCrossing, std::abs(static_cast<int>(m_left[i])));
            if (!(m_left[i - 1] < 0 && m_left[i] >= 0)) {
                continue;
            }
            // Where the wave passes zero, between the two samples.
            const double a = m_left[i - 1];
            const double b = m_left[i];
            const double crossing = static_cast<double>(i - 1) + (-a) / (b - a);
            const int peak = std::exchange(peakSinceCrossing, 0);
            if (lastCrossing >= 0.0 && peak > Present) {
                const double period = crossing - lastCrossing;
                const double mean = periods > 0 ? periodSum / periods : period;
                if (periods > 0 && std::abs(period - mean) > 0.04 * mean) {
                    close();
                }
                if (periods == 0) {
                    current = Sounding{};
                    current.start = static_cast<qint64>(lastCrossing);
                }
                periodSum += period;
                ++periods;
                current.end = static_cast<qint64>(crossing);
                current.peak = std::max(current.peak, peak);
            } else if (peak <= Present) {
                close();
            }
            lastCrossing = crossing;
        }
        close();
        return found;
    }

    // The soundings, each as "<frequency> Hz <start>-<end> s", for a failure's message.
    QString describe() const {
        QStringList parts;
        for (const Sounding& s : soundings()) {
            parts << QStringLiteral("%1 Hz %2-%3 s (peak %4)")
                         .arg(s.frequency, 0, 'f', 0)
                         .arg(s.startSeconds(), 0, 'f', 3)
                         .arg(static_cast<double>(s.end) / Rate, 0, 'f', 3)
                         .arg(s.peak);
        }
        return QStringLiteral("%1 s recorded: ").arg(static_cast<double>(frames()) / Rate, 0, 'f', 2) +
               (parts.isEmpty() ? QStringLiteral("silence") : parts.join(QStringLiteral(", ")));
    }

    // The first sounding of a tone near `frequency` (within 3 %) that starts at or after
    // `fromFrame`; a sounding with frequency 0 when there is none.
    Sounding find(double frequency, qint64 fromFrame = 0) const {
        for (const Sounding& s : soundings()) {
            if (s.start >= fromFrame && std::abs(s.frequency - frequency) < 0.03 * frequency) {
                return s;
            }
        }
        return {};
    }

    // The highest sample of each channel from `fromFrame` to `toFrame` (the end when -1).
    std::pair<int, int> peaks(qint64 fromFrame = 0, qint64 toFrame = -1) const {
        const auto to = static_cast<std::size_t>(toFrame < 0 ? frames() : std::min(toFrame, frames()));
        int left = 0;
        int right = 0;
        for (auto i = static_cast<std::size_t>(std::max<qint64>(0, fromFrame)); i < to; ++i) {
            left = std::max(left, std::abs(static_cast<int>(m_left[i])));
            right = std::max(right, std::abs(static_cast<int>(m_right[i])));
        }
        return {left, right};
    }

private:
    static qint16 sample(const QByteArray& data, qsizetype at) {
        return static_cast<qint16>(static_cast<quint8>(data[at]) | (static_cast<quint8>(data[at + 1]) << 8));
    }

    std::vector<qint16> m_left;
    std::vector<qint16> m_right;
};

} // namespace Brindlecue::Testing
