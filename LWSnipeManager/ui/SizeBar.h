#pragma once

#include "LWSnipeManager/PaneLayout.h"

#include <QWidget>

namespace LWSnipeManager {

// A splitter bar the user drags to divide a window between two panes. Its place is kept in
// the container's twips (15 to a pixel), so the container lays out in twips; it moves along
// one axis within its limits and reports the move through MoveBegin, Move and MoveComplete.
class SizeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr quint32 DefaultBackColor = 0x8000000F;      // button face
    static constexpr quint32 DefaultHighlightColor = 0x80000010; // button shadow

    explicit SizeBar(QWidget* container);

    // Place and size in the container's twips.
    TwipRect Rect() const { return m_rect; }
    void SetRect(const TwipRect& rect);
    int Left() const { return m_rect.left; }
    int Top() const { return m_rect.top; }
    void SetLeft(int left);
    void SetTop(int top);
    float Right() const { return static_cast<float>(m_rect.right()); }
    float Bottom() const { return static_cast<float>(m_rect.bottom()); }

    // 0: an upright bar that moves sideways; anything else: a lying bar that moves up and down.
    int Orientation() const { return m_orientation; }
    void SetOrientation(int orientation);
    quint32 BackColor() const { return m_backColor; }
    void SetBackColor(quint32 color);
    quint32 HighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(quint32 color);
    bool ShowBorderWhileMoving() const { return m_showBorderWhileMoving; }
    void SetShowBorderWhileMoving(bool on);
    // 0 no border, anything else a raised edge.
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int style);
    bool Edge_Top = true, Edge_Left = true, Edge_Right = true, Edge_Bottom = true;

    int MinLeft = 0, MaxLeft = 99999, MinTop = 0, MaxTop = 99999;

    // Glides the bar to ToX (upright) or ToY (lying) within its limits, which are written back
    // to the caller's variables; Speed 0, 1 or 2 (slow to fast). A glide too short for one
    // step, or another speed, moves nothing and raises nothing. Window messages run between
    // steps.
    void Animate(float& ToX, float& ToY, int Speed);

    // Conversions between places and fractions of the container's inner size.
    float WidthPercent(int left) const;
    int WidthPosition(float percent) const;
    float HeightPercent(int top) const;
    int HeightPosition(float percent) const;

    bool IsDragging() const { return m_dragging; }

signals:
    void MoveBegin(float Left, float Top, float Right, float Bottom);
    void Move(float Left, float Top, float Right, float Bottom);
    void MoveComplete(float Left, float Top, float Right, float Bottom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int containerWidth() const;
    int containerHeight() const;
    void applyGeometry();
    void raiseEvent(void (SizeBar::*signal)(float, float, float, float));

    TwipRect m_rect{0, 0, 105, 2000};
    int m_orientation = 0;
    quint32 m_backColor = DefaultBackColor;
    quint32 m_highlightColor = DefaultHighlightColor;
    quint32 m_fill = DefaultBackColor;
    bool m_showBorderWhileMoving = false;
    int m_borderStyle = 5;
    bool m_dragging = false;
    QPoint m_grab;
};

} // namespace LWSnipeManager
