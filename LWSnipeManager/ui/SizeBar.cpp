/*
 * A splitter bar widget whose position is kept in twips in m_rect; applyGeometry maps it to pixel
 * geometry after every change. Mouse dragging and Animate both move the bar along the one axis its
 * orientation allows and clamp it to MinLeft..MaxLeft or MinTop..MaxTop. Each move is reported
 * through MoveBegin, Move and MoveComplete, carrying the rect's left, top, right and bottom as
 * floats. Pressing the mouse switches the fill to the highlight colour, and releasing switches it
 * back to the back colour.
 */
#include "LWSnipeManager/ui/SizeBar.h"

#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/ui/VbColor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace LWSnipeManager {

namespace {

constexpr int TwipsPerPixel = 15;

// For example, 2000 twips is 133.33 pixels, which rounds to 133.
int toPixels(int twips) { return static_cast<int>(RoundHalfEven(twips / static_cast<double>(TwipsPerPixel))); }

} // namespace

SizeBar::SizeBar(QWidget* container) : QWidget(container) {
    setCursor(Qt::SizeHorCursor);
    // The default rect of 105 by 2000 twips becomes 7 by 133 pixels.
    applyGeometry();
}

void SizeBar::SetRect(const TwipRect& rect) {
    m_rect = rect;
    applyGeometry();
}

void SizeBar::SetLeft(int left) {
    m_rect.left = left;
    applyGeometry();
}

void SizeBar::SetTop(int top) {
    m_rect.top = top;
    applyGeometry();
}

void SizeBar::applyGeometry() {
    // A negative width or height in twips becomes a zero-sized widget instead of an invalid one.
    setGeometry(toPixels(m_rect.left), toPixels(m_rect.top), std::max(0, toPixels(m_rect.width)),
                std::max(0, toPixels(m_rect.height)));
}

void SizeBar::SetOrientation(int orientation) {
    m_orientation = orientation;
    // Changing the orientation resets the size to 105 by 2000 twips, swapped for any non-zero
    // value; left and top are kept.
    m_rect.width = orientation == 0 ? 105 : 2000;
    m_rect.height = orientation == 0 ? 2000 : 105;
    applyGeometry();
    setCursor(orientation == 1 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    update();
}

void SizeBar::SetBackColor(quint32 color) {
    m_backColor = color;
    // The fill changes at once, so the new colour is painted even while the highlight is showing.
    m_fill = color;
    update();
}

void SizeBar::SetHighlightColor(quint32 color) {
    m_highlightColor = color;
    update();
}

void SizeBar::SetShowBorderWhileMoving(bool on) { m_showBorderWhileMoving = on; }

void SizeBar::SetBorderStyle(int style) {
    m_borderStyle = style;
    update();
}

// The parent's pixel size times 15 puts the container in the same twips as m_rect.
int SizeBar::containerWidth() const { return parentWidget() ? parentWidget()->width() * TwipsPerPixel : 0; }

int SizeBar::containerHeight() const { return parentWidget() ? parentWidget()->height() * TwipsPerPixel : 0; }

float SizeBar::WidthPercent(int left) const { return FractionAt(left, containerWidth()); }

int SizeBar::WidthPosition(float percent) const { return PositionOf(percent, containerWidth()); }

float SizeBar::HeightPercent(int top) const { return FractionAt(top, containerHeight()); }

int SizeBar::HeightPosition(float percent) const { return PositionOf(percent, containerHeight()); }

void SizeBar::raiseEvent(void (SizeBar::*signal)(float, float, float, float)) {
    // All three signals share one signature, so a pointer to any of them can be emitted here with
    // the current edges.
    emit(this->*signal)(static_cast<float>(m_rect.left), static_cast<float>(m_rect.top), Right(), Bottom());
}

void SizeBar::Animate(float& ToX, float& ToY, int Speed) {
    // The clamped values are written back through the references, so the caller sees the limits
    // that were applied.
    if (ToX > static_cast<float>(MaxLeft))
        ToX = static_cast<float>(MaxLeft);
    if (ToX < static_cast<float>(MinLeft))
        ToX = static_cast<float>(MinLeft);
    if (ToY > static_cast<float>(MaxTop))
        ToY = static_cast<float>(MaxTop);
    if (ToY < static_cast<float>(MinTop))
        ToY = static_cast<float>(MinTop);
    const bool upright = m_orientation == 0;
    // Only one coordinate drives the glide: ToX for an upright bar and ToY for a lying one.
    const int target = static_cast<int>(RoundHalfEven(upright ? ToX : ToY));
    int current = upright ? m_rect.left : m_rect.top;
    int divisor = 0;
    switch (Speed) {
    case 0:
        divisor = 250;
        break;
    case 1:
        divisor = 100;
        break;
    case 2:
        divisor = 50;
        break;
    default:
        return;
    }
    // Each step is a fixed fraction of the distance. Moving from 500 to 3000 at speed 1 gives 2500
    // / 100 = 25 twips per step. At speed 0 a distance of 125 gives 0.5, which rounds to even 0,
    // so the call returns before MoveBegin.
    const int step = static_cast<int>(RoundHalfEven(static_cast<double>(target - current) / divisor));
    if (step == 0)
        return;
    raiseEvent(&SizeBar::MoveBegin);
    const QPointer<SizeBar> alive(this);
    while (current != target) {
        current += step;
        // The distance need not be a multiple of the step, so the last step is cut short to land
        // exactly on the target.
        if ((step > 0 && current > target) || (step < 0 && current < target))
            current = target;
        if (upright)
            SetLeft(current);
        else
            SetTop(current);
        raiseEvent(&SizeBar::Move);
        // Letting events run repaints each step, but it can also destroy the bar. The guard then
        // stops the loop without raising MoveComplete.
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    raiseEvent(&SizeBar::MoveComplete);
}

void SizeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), VbColor(m_fill, palette()));
    // No border is drawn for style 0, nor during a drag unless ShowBorderWhileMoving is set.
    if (m_borderStyle == 0 || (m_dragging && !m_showBorderWhileMoving))
        return;
    // Shrinking by one pixel keeps the bottom and right lines inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // Light top and left edges with dark bottom and right edges give the raised look.
    painter.setPen(palette().color(QPalette::Light));
    if (Edge_Top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (Edge_Left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    if (Edge_Bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (Edge_Right)
        painter.drawLine(r.topRight(), r.bottomRight());
}

void SizeBar::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag, but any press highlights the bar and raises MoveBegin.
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    m_fill = m_highlightColor;
    update();
    // The grab point is in the bar's own pixels. Each move adds the cursor's offset from it, times
    // 15, to the bar's place: grabbing at x 3 and moving to x 5 adds 30 twips.
    m_grab = event->position().toPoint();
    raiseEvent(&SizeBar::MoveBegin);
}

void SizeBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    const QPoint pos = event->position().toPoint();
    const bool upright = m_orientation == 0;
    const int offset = (upright ? pos.x() - m_grab.x() : pos.y() - m_grab.y()) * TwipsPerPixel;
    const int maximum = upright ? MaxLeft : MaxTop;
    const int minimum = upright ? MinLeft : MinTop;
    int next = (upright ? m_rect.left : m_rect.top) + offset;
    if (next > maximum)
        next = maximum;
    else if (next < minimum)
        next = minimum;
    if (upright)
        SetLeft(next);
    else
        SetTop(next);
    update();
    raiseEvent(&SizeBar::Move);
}

void SizeBar::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
    // Release always restores the back colour and raises MoveComplete, whatever the button.
    m_fill = m_backColor;
    update();
    raiseEvent(&SizeBar::MoveComplete);
}

} // namespace LWSnipeManager
