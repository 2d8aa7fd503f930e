#pragma once
// The song's overview: a strip that shows the heard file whole, its loudness over time, the
// span its intro plays, where its hook lies and where it plays now (moving smoothly). A click
// or a drag plays on from where it is let go; with the focus, Left and Right jump 5 s. For
// screen readers it is a slider whose value is the position in seconds, of the file's length
// as its maximum, and whose description says it in words.

#include "core/audition/heardsong.h"

#include <QAbstractSlider>
#include <QPixmap>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace Brindlecue {

class OverviewStrip : public QAbstractSlider {
    Q_OBJECT
public:
    // `run` runs a command of the user's in the core's command queue.
    OverviewStrip(HeardSong& song, std::function<void(std::function<void()>)> run, QWidget* parent = nullptr);

    // How far Left and Right jump.
    static constexpr double JumpSeconds = 5.0;
    // "1:05" (or "1:02:05").
    static QString clockText(double seconds);

    // The levels' area: the strip less its frame.
    QRect trackRect() const;
    // The second of the file under `x`, and the x of a second.
    double secondsAt(int x) const;
    int xOf(double seconds) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void tick();
    void showPosition(double seconds);
    void paintLevels(QPainter& painter, const QRect& track);
    QPixmap levelsPicture(const QRect& track);
    QString description(double position) const;
    // Where the clock is drawn.
    QRect clockRect() const;

    HeardSong& m_song;
    std::function<void(std::function<void()>)> m_run;
    HeardSong::Shown m_shown;
    double m_position = 0.0;
    // Where a drag would let go, while the mouse button is down.
    std::optional<double> m_dragTo;
    // The second under the pointer, while it is over the strip.
    std::optional<double> m_pointedAt;
    QTimer m_frames;
    // The levels drawn once per overview and size.
    QPixmap m_levels;
    std::shared_ptr<const SongOverview> m_levelsOf;
    QSize m_levelsSize;
};

} // namespace Brindlecue
