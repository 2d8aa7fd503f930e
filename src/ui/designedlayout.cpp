#include "designedlayout.h"

#include <algorithm>
#include <cmath>

namespace Brindlecue {

namespace {

int grown(int designed, double share, int extra) {
    return designed + static_cast<int>(std::lround(share * extra));
}

} // namespace

DesignedLayout::DesignedLayout(QSize designed)
    : m_designed(designed)
    , m_rightColumnX(designed.width()) {}

void DesignedLayout::add(QWidget* control, QRect designed, Column column, Share share) {
    m_items.append({control, designed, column, share, false});
    if (column == Column::Right) {
        m_rightColumnX = std::min(m_rightColumnX, designed.x() - ColumnGap / 2);
    }
}

void DesignedLayout::addInside(QWidget* control, QRect designed, Share share) {
    m_items.append({control, designed, Column::Left, share, true});
}

int DesignedLayout::columnWidth() const {
    return std::max(m_rightColumnX, m_designed.width() - m_rightColumnX);
}

int DesignedLayout::columnHeight() const {
    int bottom = 0;
    for (const Item& item : m_items) {
        if (!item.inside && item.column != Column::Both) {
            bottom = std::max(bottom, item.designed.bottom() + 1);
        }
    }
    return bottom;
}

QSize DesignedLayout::minimumFor(int width) const {
    if (!stacked(width)) {
        return m_designed;
    }
    // The right column (the transport), what spans both (the status line), then the left one.
    return {columnWidth(), 2 * columnHeight() + ColumnGap + spanningHeight()};
}

int DesignedLayout::spanningTop() const {
    int top = m_designed.height();
    for (const Item& item : m_items) {
        if (!item.inside && item.column == Column::Both) {
            top = std::min(top, item.designed.top());
        }
    }
    return top;
}

int DesignedLayout::spanningHeight() const {
    return m_designed.height() - spanningTop();
}

void DesignedLayout::apply(QSize size) const {
    const bool oneColumn = stacked(size.width());
    const QSize least = minimumFor(size.width());
    const int extraWidth = std::max(0, size.width() - least.width());
    const int extraHeight = std::max(0, size.height() - least.height());
    // One below the other, a column has all the extra width; side by side, each has half.
    const int columnExtra = oneColumn ? 2 * extraWidth : extraWidth;
    const int rightShift = oneColumn ? m_rightColumnX : 0;
    // One below the other, what is used all the time comes first, so that a small screen shows
    // it without scrolling: the right column (the transport buttons) at the top, the status line
    // under it, then the left column (the lists), which takes the extra height.
    const int spanningDrop = oneColumn ? columnHeight() + ColumnGap / 2 - spanningTop() : 0;
    const int leftDrop = oneColumn ? columnHeight() + ColumnGap + spanningHeight() : 0;

    for (const Item& item : m_items) {
        if (!item.control || item.inside) {
            continue;
        }
        const QRect& d = item.designed;
        const Share& s = item.share;
        QRect placed;
        if (item.column == Column::Both) {
            // Across both columns: one below the other they are a column's width narrower.
            placed = QRect(
                grown(d.x(), s.moveX, extraWidth) - static_cast<int>(std::lround(s.moveX * rightShift)),
                oneColumn ? d.y() + spanningDrop : grown(d.y(), s.moveY, extraHeight),
                grown(d.width(), s.growX, extraWidth) - static_cast<int>(std::lround(s.growX * rightShift)),
                grown(d.height(), s.growY, extraHeight));
        } else {
            const bool right = item.column == Column::Right;
            // Side by side the right column's items move by half the extra width; one below the
            // other both columns start at the left edge.
            const double moveX = right && oneColumn ? s.moveX - 0.5 : s.moveX;
            placed = QRect(grown(d.x(), moveX, columnExtra) - (right ? rightShift : 0),
                           right ? d.y() : grown(d.y(), s.moveY, extraHeight) + leftDrop,
                           grown(d.width(), s.growX, columnExtra), grown(d.height(), s.growY, extraHeight));
        }
        item.control->setGeometry(placed);
    }
    // Controls inside a frame follow the frame's extra width.
    for (const Item& item : m_items) {
        if (!item.control || !item.inside) {
            continue;
        }
        const QWidget* frame = item.control->parentWidget();
        int frameExtra = 0;
        for (const Item& outer : m_items) {
            if (outer.control == frame) {
                frameExtra = frame->width() - outer.designed.width();
            }
        }
        const QRect& d = item.designed;
        item.control->setGeometry(grown(d.x(), item.share.moveX, frameExtra), d.y(),
                                  grown(d.width(), item.share.growX, frameExtra), d.height());
    }
}

} // namespace Brindlecue
