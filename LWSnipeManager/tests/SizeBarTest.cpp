/*
 * Tests for SizeBar, a draggable splitter bar whose position is kept in twips inside a parent
 * widget. The fixture makes an 800×600 pixel container, which is 12000×9000 twips or 15 twips per
 * pixel, and places the bar at a left of 3000. Drags made of synthetic mouse events and Animate
 * move the bar. Both stay within MinLeft and MaxLeft and raise MoveBegin, Move and MoveComplete.
 * Further checks cover the conversions between twips and fractions of the container and how
 * orientation changes the bar's shape and cursor.
 */
#include "LWSnipeManager/ui/SizeBar.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using LWSnipeManager::SizeBar;
using LWSnipeManager::TwipRect;

namespace {

class SizeBarTest : public ::testing::Test {
protected:
    SizeBarTest() {
        container.resize(800, 600); // 12000 x 9000 twips
        bar = new SizeBar(&container);
        bar->SetRect({3000, 0, 135, 6000});
        // The container is shown so the bar can receive the mouse events sent to it.
        container.show();
    }
    // Drags the bar by `dx` pixels with `button`.
    void drag(int dx, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint grab(2, 10);
        QTest::mousePress(bar, button, {}, grab);
        // The move is built by hand so that it reports `button` as held while the pointer moves.
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(dx, 0)),
                         bar->mapToGlobal(QPointF(grab + QPoint(dx, 0))),
                         button == Qt::LeftButton ? Qt::NoButton : Qt::NoButton, button, {});
        QApplication::sendEvent(bar, &move);
        // Releasing at the moved point ends the drag and raises MoveComplete.
        QTest::mouseRelease(bar, button, {}, grab + QPoint(dx, 0));
    }

    QWidget container;
    SizeBar* bar;
};

} // namespace

TEST_F(SizeBarTest, ADragStopsAtTheLimits) {
    bar->MinLeft = 1500;
    bar->MaxLeft = 4500;
    QSignalSpy complete(bar, &SizeBar::MoveComplete);
    // 10 pixels × 15 twips per pixel = 150, so the left goes from 3000 to 3150.
    drag(10); // 150 twips
    EXPECT_EQ(bar->Left(), 3150);
    // 1000 pixels is 15000 twips, far past the limit, so the bar stops at MaxLeft 4500; the drag
    // back stops at MinLeft 1500.
    drag(1000);
    EXPECT_EQ(bar->Left(), 4500);
    drag(-1000);
    EXPECT_EQ(bar->Left(), 1500);
    EXPECT_EQ(complete.count(), 3);
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(SizeBarTest, ARightButtonPressRaisesTheEventsButDoesNotMoveTheBar) {
    QSignalSpy begin(bar, &SizeBar::MoveBegin);
    QSignalSpy complete(bar, &SizeBar::MoveComplete);
    drag(20, Qt::RightButton);
    EXPECT_EQ(bar->Left(), 3000);
    EXPECT_EQ(begin.count(), 1);
    EXPECT_EQ(complete.count(), 1);
}

TEST_F(SizeBarTest, AnimateGlidesInStepsWithinTheLimits) {
    // With speed 2, both the 100-twip glide and the 3000-twip glide held back to MaxLeft raise 50
    // Move events, so the size of each step grows with the distance.
    const struct {
        float toX;
        int speed;
        int end;   // the bar's left afterwards
        int moves; // Move events raised; 0: none of the three events
        float limitedX;
    } cases[] = {
        {3100, 0, 3000, 0, 3100},  // the step rounds to 0
        {3100, 2, 3100, 50, 3100}, // steps of 2
        {5000, 3, 3000, 0, 5000},  // no such speed
        {9000, 2, 6000, 50, 6000}, // held back by MaxLeft, written back to the caller
        {3010, 1, 3000, 0, 3010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toX);
        // The left and the limit are reset every round, since the previous case may have moved the
        // bar.
        bar->SetLeft(3000);
        bar->MaxLeft = 6000;
        QSignalSpy begin(bar, &SizeBar::MoveBegin);
        QSignalSpy move(bar, &SizeBar::Move);
        QSignalSpy complete(bar, &SizeBar::MoveComplete);
        // x is passed by reference, and Animate writes the limited target back into it; y plays no
        // part in these cases.
        float x = c.toX, y = 0;
        bar->Animate(x, y, c.speed);
        EXPECT_EQ(bar->Left(), c.end);
        EXPECT_EQ(move.count(), c.moves);
        EXPECT_EQ(begin.count(), c.moves ? 1 : 0);
        EXPECT_EQ(complete.count(), c.moves ? 1 : 0);
        EXPECT_FLOAT_EQ(x, c.limitedX);
    }
}

TEST_F(SizeBarTest, PositionsAndFractionsOfTheContainer) {
    // 3000 of 12000 twips is 0.25; 0.74 × 12000 = 8880, and 0.5 × 9000 = 4500.
    EXPECT_FLOAT_EQ(bar->WidthPercent(3000), 0.25f);
    EXPECT_EQ(bar->WidthPosition(0.74f), 8880);
    EXPECT_EQ(bar->HeightPosition(0.5f), 4500);
    // With a container of zero size the fractions come out as 0 rather than the result of dividing
    // by zero.
    container.resize(0, 0);
    EXPECT_EQ(bar->WidthPercent(3000), 0.0f);
    EXPECT_EQ(bar->HeightPercent(3000), 0.0f);
}

TEST_F(SizeBarTest, OrientationSetsTheBarsShapeAndPointer) {
    // Orientation 1 lays the bar out 2000 wide and 105 high with a vertical resize cursor;
    // orientation 2 keeps the height of 105 but shows a horizontal resize cursor; orientation 0
    // makes it 105 wide.
    bar->SetOrientation(1);
    EXPECT_EQ(bar->Rect().width, 2000);
    EXPECT_EQ(bar->Rect().height, 105);
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeVerCursor);
    bar->SetOrientation(2);
    EXPECT_EQ(bar->Rect().height, 105);
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeHorCursor);
    bar->SetOrientation(0);
    EXPECT_EQ(bar->Rect().width, 105);
}
