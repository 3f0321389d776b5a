#include "LWTypeLibrary/cForm.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "tests/support/TempHome.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace LWTypeLibrary;

namespace {

class FormPlacementTest : public ::testing::Test {
protected:
    lw::test::TempHome home;
};

} // namespace

TEST_F(FormPlacementTest, FirstLoadUsesTheDefaultRectangleInPixels) {
    QWidget w;
    RestoreWindowPlacement(&w, QStringLiteral("DATAVIEWWINDOW"));
    EXPECT_EQ(w.pos(), QPoint(200, 166));
    EXPECT_EQ(w.size(), QSize(533, 333));
}

TEST_F(FormPlacementTest, UnloadAndLoadAgainRestoresThePlacement) {
    {
        QWidget w;
        w.move(40, 60);
        w.resize(300, 200);
        w.show();
        SaveWindowPlacement(&w, QStringLiteral("SNIPEVIEWWINDOW"));
    }
    cForm f;
    f.GetPosition(QStringLiteral("SNIPEVIEWWINDOW"));
    EXPECT_EQ(f.Width, 300 * 15);
    EXPECT_EQ(f.Height, 200 * 15);

    QWidget again;
    RestoreWindowPlacement(&again, QStringLiteral("SNIPEVIEWWINDOW"));
    EXPECT_EQ(again.size(), QSize(300, 200));
    EXPECT_FALSE(again.windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(FormPlacementTest, MaximizedAndMinimizedWindows) {
    cForm().SetPosition(600, 900, 4500, 3000, 0, QStringLiteral("BROWSERWINDOW"));
    QWidget w;
    w.setWindowState(Qt::WindowMinimized);
    SaveWindowPlacement(&w, QStringLiteral("BROWSERWINDOW"));
    cForm f;
    f.GetPosition(QStringLiteral("BROWSERWINDOW"));
    EXPECT_EQ(f.Width, 4500) << "a minimized window keeps what was stored before";

    w.setWindowState(Qt::WindowMaximized);
    SaveWindowPlacement(&w, QStringLiteral("BROWSERWINDOW"));
    QWidget again;
    RestoreWindowPlacement(&again, QStringLiteral("BROWSERWINDOW"));
    EXPECT_TRUE(again.windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(FormPlacementTest, TopmostSwitchKeepsPositionSizeAndVisibility) {
    QWidget w;
    w.move(30, 40);
    w.resize(250, 150);
    w.show();
    MakeTopMost(&w);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), QSize(250, 150));
    EXPECT_EQ(w.pos(), QPoint(30, 40));
    MakeNormal(&w);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), QPoint(30, 40));
}
