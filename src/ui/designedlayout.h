#pragma once
// Places the window's controls at their designed positions and sizes, and shares out the room
// a larger window gives: the two lists take the extra height, the two columns the extra width
// (each control says how much of it moves it and how much widens it). At the designed size
// every control is exactly where it was designed. A window narrower than the two columns (a
// small screen, a large scale) shows them one below the other, the transport first.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace Brindlecue {

class DesignedLayout {
public:
    // How a control follows the extra room: its position moves by `move` and its size grows by
    // `grow` times the extra width (height) its parent has over its designed size.
    struct Share {
        double moveX = 0.0;
        double growX = 0.0;
        double moveY = 0.0;
        double growY = 0.0;
    };
    enum class Column { Left, Right, Both };

    explicit DesignedLayout(QSize designed);

    // A control placed directly on the content, in one of the two columns.
    void add(QWidget* control, QRect designed, Column column, Share share);
    // A control inside a frame (its designed rectangle is within the frame); it follows the
    // frame's extra width.
    void addInside(QWidget* control, QRect designed, Share share);

    QSize designedSize() const { return m_designed; }
    // The smallest content for a viewport `width` wide: the designed size, or one column's
    // width and both columns' height when the two do not fit side by side.
    QSize minimumFor(int width) const;
    // Places every control for a content of `size`.
    void apply(QSize size) const;

    // Where the right column begins (its left edge) and the width of one column, designed.
    static constexpr int ColumnGap = 16;

private:
    struct Item {
        QPointer<QWidget> control;
        QRect designed;
        Column column;
        Share share;
        bool inside;
    };
    bool stacked(int width) const { return width < m_designed.width(); }
    int columnWidth() const;
    int columnHeight() const;
    // Where the controls that span both columns (the status line's row) begin, designed, and
    // how tall that row is.
    int spanningTop() const;
    int spanningHeight() const;

    QSize m_designed;
    int m_rightColumnX = 0;
    QList<Item> m_items;
};

} // namespace Brindlecue
