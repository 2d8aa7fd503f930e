/*
 * Draws a song's whole length as a horizontal strip and turns pointer and key input on it into
 * playing on from another place. Everything drawn comes from a snapshot, m_shown, taken from the
 * HeardSong in refresh whenever the song reports a change. Between changes, a 33 ms timer runs
 * only while the song plays and the strip is visible, and each tick moves the position line
 * through showPosition. Painting layers the intro and hook spans, the cached level picture, the
 * edges and marks, the position line, the pointer's time and the clock. Seeks and jumps are never
 * made here: they go to the run function the strip was given.
 */
#include "overviewstrip.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Brindlecue {

namespace {

// The position moves at about the screen's pace while the file plays.
constexpr int FrameMs = 33;
// Space kept clear on each side of the track for the outline drawn at the widget's edge.
constexpr int Margin = 1;

const QColor Background(0xf4, 0xf4, 0xf4);
const QColor IntroSpan(0xd6, 0xe9, 0xff);
const QColor IntroEdge(0x3b, 0x7d, 0xd8);
const QColor PeakColour(0x9a, 0xa6, 0xb4);
const QColor RmsColour(0x3c, 0x4a, 0x5c);
const QColor HookColour(0xd9, 0x7a, 0x00);
const QColor HookSpan(0xff, 0xe4, 0xc2);
const QColor PositionColour(0xc8, 0x10, 0x2e);

// The loudest level a column shows, from `from` to `to` levels (at least one).
float loudest(const std::vector<float>& levels, std::size_t from, std::size_t to) {
    // The range stops at the end of the vector, so a range starting past it gives 0.
    float most = 0.0F;
    for (std::size_t i = from; i < std::min(to, levels.size()); ++i) {
        most = std::max(most, levels[i]);
    }
    return most;
}

// A level as a share of the song's loudest peak, as waveforms are drawn: the quiet parts of a
// song (an intro, a bridge) stand out from the loud ones.
double heightOf(float level, float loudestPeak) {
    // Level 0.3 against a loudest peak of 0.6 gives 0.5 of the track's half-height; a song whose
    // loudest peak is 0 draws nothing.
    return loudestPeak > 0.0F ? std::clamp(static_cast<double>(level / loudestPeak), 0.0, 1.0) : 0.0;
}

} // namespace

OverviewStrip::OverviewStrip(HeardSong& song, std::function<void(std::function<void()>)> run, QWidget* parent)
    : QAbstractSlider(parent)
    , m_song(song)
    , m_run(std::move(run)) {
    setObjectName(QStringLiteral("OverviewStrip"));
    setAccessibleName(QStringLiteral("Song overview"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // the time under the pointer shows before a click
    setOrientation(Qt::Horizontal);
    // The range starts empty, and refresh sets it from the song's duration.
    setRange(0, 0);
    // The slider's value counts whole seconds, so its single step is JumpSeconds.
    setSingleStep(static_cast<int>(JumpSeconds));
    setToolTip(QStringLiteral("The whole song: click or drag to play on from there; Left and Right jump "
                              "5 seconds. The shaded span is the intro, the orange mark the hook."));
    m_frames.setInterval(FrameMs);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &OverviewStrip::tick);
    connect(&m_song, &HeardSong::changed, this, &OverviewStrip::refresh);
    refresh();
}

QString OverviewStrip::clockText(double seconds) {
    // Negative times show as 0:00 and fractions are cut off. Example: 3725.9 s gives 1:02:05, and
    // 65 s gives 1:05, with minutes unpadded below an hour.
    const auto whole = static_cast<long long>(std::max(0.0, std::floor(seconds)));
    const QChar zero = QLatin1Char('0');
    if (whole >= 3600) {
        return QStringLiteral("%1:%2:%3")
            .arg(whole / 3600)
            .arg(whole / 60 % 60, 2, 10, zero)
            .arg(whole % 60, 2, 10, zero);
    }
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, zero);
}

QRect OverviewStrip::trackRect() const {
    return rect().adjusted(Margin, Margin, -Margin, -Margin);
}

double OverviewStrip::secondsAt(int x) const {
    const QRect track = trackRect();
    if (m_shown.duration <= 0.0) {
        return 0.0;
    }
    // With track left 1, width 200 and duration 180 s, x 101 gives share 0.5, so 90 s. Left of the
    // track gives 0, and right of it gives the duration.
    const double share = std::clamp(static_cast<double>(x - track.left()) / track.width(), 0.0, 1.0);
    return share * m_shown.duration;
}

int OverviewStrip::xOf(double seconds) const {
    const QRect track = trackRect();
    if (m_shown.duration <= 0.0) {
        return track.left();
    }
    const double share = std::clamp(seconds / m_shown.duration, 0.0, 1.0);
    // Scaling by width - 1 puts the song's end on the track's last pixel, not one past it. With
    // left 1, width 200 and duration 100 s, 50 s maps to 1 + lround(99.5) = 101.
    return track.left() + static_cast<int>(std::lround(share * (track.width() - 1)));
}

void OverviewStrip::refresh() {
    m_shown = m_song.shown();
    // The range is rounded up, so a 200.4 s song ends at 201.
    setRange(0, static_cast<int>(std::ceil(m_shown.duration)));
    // With no song the strip is disabled and paints its placeholder.
    setEnabled(!m_shown.path.isEmpty());
    // While hidden the timer stays stopped; showEvent calls refresh again, so it starts when the
    // strip appears.
    if (m_shown.playing && isVisible()) {
        m_frames.start();
    } else {
        m_frames.stop();
    }
    // mousePressEvent ignores a stopped song, so the hand pointer shows only while a click can
    // play on.
    setCursor(m_shown.stopped ? Qt::ArrowCursor : Qt::PointingHandCursor);
    showPosition(m_song.position());
    update();
}

void OverviewStrip::tick() {
    showPosition(m_song.position());
}

void OverviewStrip::showPosition(double seconds) {
    // Both the old and new x are worked out so that the place the line leaves and the place it
    // reaches can both be repainted.
    const int oldX = xOf(m_position);
    m_position = seconds;
    const int newX = xOf(m_position);
    const QString said = description(seconds);
    // A screen reader hears of it once a second, not at every frame.
    if (static_cast<int>(seconds) != value() || said != accessibleDescription()) {
        setValue(static_cast<int>(seconds));
        setAccessibleDescription(said);
        update();
        return;
    }
    // Within one second, only the clock corner and the strip between the old and new line are
    // repainted, widened a few pixels for the 2-pixel pen.
    if (oldX != newX) {
        const QRect track = trackRect();
        update(QRect(std::min(oldX, newX) - 2, track.top(), std::abs(newX - oldX) + 5, track.height()));
        update(clockRect());
    }
}

QString OverviewStrip::description(double position) const {
    if (m_shown.path.isEmpty()) {
        return QStringLiteral("Nothing heard");
    }
    // Reads, for example, "1:05 of 3:20, intro 0:12 to 0:27, hook at 1:10".
    QString text = QStringLiteral("%1 of %2").arg(clockText(position), clockText(m_shown.duration));
    if (m_shown.introEnd) {
        text += QStringLiteral(", intro %1 to %2")
                    .arg(clockText(m_shown.introStart), clockText(*m_shown.introEnd));
    } else {
        text += QStringLiteral(", playing on");
    }
    // Three overview states: not worked out yet, an empty RMS list when the sound could not be
    // read, or levels to draw.
    if (!m_shown.overview) {
        text += QStringLiteral(", overview not ready");
    } else if (m_shown.overview->rms.empty()) {
        text += QStringLiteral(", no overview");
    } else {
        if (m_shown.overview->hookStart) {
            text += QStringLiteral(", hook at %1").arg(clockText(*m_shown.overview->hookStart));
        }
        if (m_shown.overview->cutShort) {
            text += QStringLiteral(", drawn for its first %1").arg(clockText(m_shown.overview->seconds));
        }
    }
    return text;
}

QRect OverviewStrip::clockRect() const {
    const QFontMetrics metrics(font());
    // Sized for a clock text with hours on both sides, so the partial repaints in showPosition
    // cover whatever the clock shows.
    const int width = metrics.horizontalAdvance(QStringLiteral("00:00:00 / 00:00:00")) + 8;
    const QRect track = trackRect();
    return {track.right() - width, track.top(), width + 1, metrics.height() + 2};
}

void OverviewStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect track = trackRect();
    painter.fillRect(rect(), Background);
    if (m_shown.path.isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(track, Qt::AlignCenter, QStringLiteral("Nothing is playing"));
        return;
    }
    painter.fillRect(track, Qt::white);
    // The intro's span under the levels.
    const int introLeft = xOf(m_shown.introStart);
    // Without an intro end the span runs to the end of the song.
    const int introRight = xOf(m_shown.introEnd.value_or(m_shown.duration));
    painter.fillRect(QRect(QPoint(introLeft, track.top()), QPoint(introRight, track.bottom())), IntroSpan);
    const bool hook = m_shown.overview && m_shown.overview->hookStart;
    const int hookLeft = hook ? xOf(*m_shown.overview->hookStart) : 0;
    const int hookRight = hook ? xOf(*m_shown.overview->hookStart + m_shown.overview->hookLength) : 0;
    if (hook) {
        // The hook's span under the levels too (where it overlaps the intro, the intro shows).
        const QRect span(QPoint(hookLeft, track.top()), QPoint(hookRight, track.bottom()));
        painter.fillRect(span, HookSpan);
        // Repainting the overlap in the intro colour keeps the intro on top where the two spans
        // meet.
        painter.fillRect(
            span.intersected(QRect(QPoint(introLeft, track.top()), QPoint(introRight, track.bottom()))),
            IntroSpan);
    }
    paintLevels(painter, track);
    painter.setPen(IntroEdge);
    painter.drawLine(introLeft, track.top(), introLeft, track.bottom());
    if (m_shown.introEnd) {
        painter.drawLine(introRight, track.top(), introRight, track.bottom());
    }
    if (hook) {
        // And a bar on the top edge over its span, with a mark where it begins.
        painter.fillRect(QRect(hookLeft, track.top(), std::max(2, hookRight - hookLeft), 3), HookColour);
        QPainterPath mark;
        mark.moveTo(hookLeft - 5, track.top());
        mark.lineTo(hookLeft + 5, track.top());
        mark.lineTo(hookLeft, track.top() + 7);
        mark.closeSubpath();
        painter.fillPath(mark, HookColour);
    }
    // While dragging, the solid line shows where the release would play on from, and the dashed
    // line shows the place being heard.
    const double position = m_dragTo.value_or(m_position);
    if (m_dragTo) {
        painter.setPen(QPen(PositionColour, 1, Qt::DashLine));
        const int heard = xOf(m_position);
        painter.drawLine(heard, track.top(), heard, track.bottom());
    }
    painter.setPen(QPen(PositionColour, 2));
    const int x = xOf(position);
    painter.drawLine(x, track.top(), x, track.bottom());
    QFont small = font();
    small.setBold(false);
    painter.setFont(small);
    // The pointer's time shows only when no drag is under way and the song can be played on.
    if (m_pointedAt && !m_dragTo && !m_shown.stopped) {
        // Where a click would play on from.
        const int pointed = xOf(*m_pointedAt);
        painter.setPen(QPen(RmsColour, 1, Qt::DotLine));
        painter.drawLine(pointed, track.top(), pointed, track.bottom());
        const QString at = clockText(*m_pointedAt);
        const int atWidth = painter.fontMetrics().horizontalAdvance(at) + 6;
        // The label goes right of the line when it fits inside the track, otherwise left of it.
        const int atLeft = pointed + atWidth + 2 <= track.right() ? pointed + 2 : pointed - atWidth - 2;
        const QRect label(atLeft, track.bottom() - painter.fontMetrics().height() - 1, atWidth,
                          painter.fontMetrics().height());
        painter.fillRect(label, QColor(255, 255, 255, 210));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(label, Qt::AlignCenter, at);
    }

    // Where it plays, of how long it is, in the top right corner.
    const QRect clock = clockRect();
    const QString text = QStringLiteral("%1 / %2").arg(clockText(position), clockText(m_shown.duration));
    const int textWidth = painter.fontMetrics().horizontalAdvance(text) + 8;
    // The backing is sized to the text itself and aligned to the right edge of the clock area.
    const QRect behind(clock.right() - textWidth, clock.top(), textWidth, clock.height());
    painter.fillRect(behind, QColor(255, 255, 255, 210));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(behind, Qt::AlignCenter, text);

    painter.setPen(PeakColour);
    // The outline is drawn over everything else, with the focus dashes on top of it while the
    // strip has focus.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void OverviewStrip::paintLevels(QPainter& painter, const QRect& track) {
    if (!m_shown.overview) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(track, Qt::AlignCenter, QStringLiteral("Working out the overview\u2026"));
        return;
    }
    if (m_shown.overview->rms.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(track, Qt::AlignCenter,
                         QStringLiteral("No overview: the sound of this file could not be read"));
        return;
    }
    // The levels come from a cached picture that is redrawn only when the overview or the track
    // size changes.
    painter.drawPixmap(track.topLeft(), levelsPicture(track));
    if (m_shown.overview->cutShort) {
        // A long mix is analysed for its first minutes only: the rest is said, not drawn.
        const QRect rest(QPoint(xOf(m_shown.overview->seconds) + 4, track.top()), track.bottomRight());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(
            rest, Qt::AlignCenter,
            QStringLiteral("Drawn for its first %1 only").arg(clockText(m_shown.overview->seconds)));
    }
}

QPixmap OverviewStrip::levelsPicture(const QRect& track) {
    const SongOverview& overview = *m_shown.overview;
    // m_levelsOf holds the overview the picture was drawn for, so a new overview or a new size
    // draws afresh; resizeEvent also drops the picture.
    if (m_levelsOf == m_shown.overview && m_levelsSize == track.size() && !m_levels.isNull()) {
        return m_levels;
    }
    const qreal ratio = devicePixelRatioF();
    // The picture is made in device pixels, so on a scaled screen each column is one physical
    // pixel wide, and the lines below are 1/ratio logical units wide to match.
    QPixmap levels(track.size() * ratio);
    levels.setDevicePixelRatio(ratio);
    levels.fill(Qt::transparent);
    QPainter painter(&levels);
    const int columns = levels.width();
    const double middle = track.height() / 2.0;
    // Peak and RMS are both scaled against the song's single loudest peak, so the two bands are
    // drawn on one scale.
    const float loudestPeak =
        overview.peak.empty() ? 0.0F : *std::max_element(overview.peak.begin(), overview.peak.end());
    // Without a known duration, the analysed length is used.
    const double duration = m_shown.duration > 0.0 ? m_shown.duration : overview.seconds;
    for (int column = 0; column < columns; ++column) {
        // from and to are indexes into the level lists. Example: 200 s over 400 columns at 10
        // levels a second gives column 0 levels 0 to 5 and column 1 levels 5 to 10.
        const double from = duration * column / columns * overview.levelRate;
        const double to = duration * (column + 1) / columns * overview.levelRate;
        const auto first = static_cast<std::size_t>(from);
        // Each column reads at least one level, even when there are more columns than levels.
        const auto last = std::max(first + 1, static_cast<std::size_t>(std::ceil(to)));
        // Once past the analysed levels, as in a mix drawn only for its first part, the remaining
        // columns stay empty.
        if (first >= overview.rms.size()) {
            break;
        }
        // Converted back to logical units, which the painter uses on a picture with a device pixel
        // ratio.
        const double x = column / ratio;
        const double peak = heightOf(loudest(overview.peak, first, last), loudestPeak) * middle;
        const double rms = heightOf(loudest(overview.rms, first, last), loudestPeak) * middle;
        painter.setPen(QPen(PeakColour, 1.0 / ratio));
        painter.drawLine(QPointF(x, middle - peak), QPointF(x, middle + peak));
        painter.setPen(QPen(RmsColour, 1.0 / ratio));
        painter.drawLine(QPointF(x, middle - rms), QPointF(x, middle + rms));
    }
    m_levels = levels;
    m_levelsOf = m_shown.overview;
    m_levelsSize = track.size();
    return m_levels;
}

void OverviewStrip::mousePressEvent(QMouseEvent* event) {
    // Only a left press on a song that is not stopped starts a drag; other presses go to QWidget,
    // past the slider's own handling.
    if (event->button() != Qt::LeftButton || m_shown.path.isEmpty() || m_shown.stopped) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The press only marks the place, and nothing plays on until the release.
    m_dragTo = secondsAt(event->position().toPoint().x());
    update();
}

void OverviewStrip::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragTo) {
        // Without a drag, a move only updates the time under the pointer; mouse tracking makes
        // this run with no button held.
        m_pointedAt =
            m_shown.path.isEmpty() ? std::nullopt : std::optional(secondsAt(event->position().toPoint().x()));
        update();
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_dragTo = secondsAt(event->position().toPoint().x());
    update();
}

void OverviewStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragTo || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release position, not the last move's, is where the song plays on from.
    const double to = secondsAt(event->position().toPoint().x());
    m_dragTo.reset();
    update();
    // The seek is handed to the run function instead of being called on the song here.
    m_run([this, to] { m_song.playOnFrom(to); });
}

void OverviewStrip::leaveEvent(QEvent* event) {
    // Clearing the pointed time hides its line and label once the pointer leaves.
    m_pointedAt.reset();
    update();
    QAbstractSlider::leaveEvent(event);
}

void OverviewStrip::keyPressEvent(QKeyEvent* event) {
    const bool left = event->key() == Qt::Key_Left;
    if ((left || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier &&
        !m_shown.path.isEmpty()) {
        // The jump is relative to the song's own position, and the strip's value only moves once
        // the song reports back.
        const double offset = left ? -JumpSeconds : JumpSeconds;
        m_run([this, offset] { m_song.jump(offset); });
        return;
    }
    // Past the slider's own keys, which would move its value (the song's place is the core's).
    QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

void OverviewStrip::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls the window, never the song.
    QWidget::wheelEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

void OverviewStrip::showEvent(QShowEvent* event) {
    QAbstractSlider::showEvent(event);
    // Restarts the frame timer if the song is playing, since refresh only starts it while visible.
    refresh();
}

void OverviewStrip::hideEvent(QHideEvent* event) {
    QAbstractSlider::hideEvent(event);
    // No frames are drawn for a hidden strip.
    m_frames.stop();
}

void OverviewStrip::resizeEvent(QResizeEvent* event) {
    QAbstractSlider::resizeEvent(event);
    // Dropping the picture makes the next paint draw the levels at the new size.
    m_levels = QPixmap();
}

} // namespace Brindlecue
