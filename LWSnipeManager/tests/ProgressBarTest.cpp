/*
 * Tests cProgressBar, which draws whole blocks on a hidden PictureBox and hands that picture to
 * one named panel of a status bar, and dBar, an activity bar whose two blocks slide toward each
 * other on a timer. The progress tests check how the panel's width becomes a block count, how a
 * value rounds to filled blocks, that a new picture is made only when that count changes,
 * text-only mode, and the refusal of a client or host of the wrong type. The activity tests run on
 * a fake clock, so a tick happens exactly when the test advances time, and positions are read in
 * twips and in pixels at 15 twips per pixel.
 */
#include "LWSnipeManager/ui/cProgressBar.h"
#include "LWSnipeManager/ui/VbColor.h"
#include "LWSnipeManager/ui/dBar.h"
#include "platform/Error.h"
#include "tests/support/FakeClock.h"

#include <QLineEdit>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace LWSnipeManager;

namespace {

// A status bar 20 pixels high whose panel "progressbar" is 110 wide: a surface of 106 by 16,
// blocks 12 high, 8 wide, 11 apart.
class ProgressBarTest : public ::testing::Test {
protected:
    ProgressBarTest() {
        host.setFixedSize(300, 20);
        panel = new StatusBarPanel(&host);
        panel->setObjectName(QStringLiteral("progressbar"));
        panel->setFixedWidth(110);
        host.addPermanentWidget(panel);
        bar.SetClient(&surface);
        bar.SetHost(&host);
        bar.SetPanelKey(QStringLiteral("progressbar"));
        // Called after client, host and panel key are set, since it sizes the surface and the
        // block layout from the panel they name.
        bar.ResizeEx();
    }
    // Which blocks the surface shows filled, by the colour at each block's middle.
    QString blocks() const {
        QString shown;
        const QImage& image = surface.Image();
        const QRgb fore = VbColorOf(cProgressBar::DefaultForeColor);
        for (int i = 0; i < bar.Blocks().count; ++i) {
            // Samples each block at its centre, 4 pixels into an 8-wide block and 8 down the
            // 16-high surface; a pixel in the foreground colour counts as filled.
            const QPoint middle(BlockGeometry::Margin + i * bar.Blocks().step() + 4, 8);
            shown += image.pixel(middle) == fore ? u'#' : u'.';
        }
        return shown;
    }
    QRgb VbColorOf(quint32 value) const { return VbColor(value, surface.palette()).rgb(); }
    // cacheKey changes whenever a new picture is set, so an equal key means the panel was not
    // redrawn.
    qint64 pictureKey() const { return panel->Picture().cacheKey(); }

    QStatusBar host;
    StatusBarPanel* panel = nullptr;
    PictureBox surface;
    cProgressBar bar;
};

} // namespace

TEST_F(ProgressBarTest, TheSurfaceFitsThePanelInWholeBlocksAndTheValueFillsThem) {
    // 106 wide: ten blocks would overshoot by 7 and leave 4 for the last, so nine remain.
    EXPECT_EQ(bar.Blocks().height, 12);
    EXPECT_EQ(bar.Blocks().width, 8);
    EXPECT_EQ(bar.Blocks().count, 9);
    EXPECT_EQ(surface.size(), QSize(102, 16));
    EXPECT_FALSE(surface.isVisible());
    EXPECT_FALSE(surface.isEnabled());
    EXPECT_TRUE(panel->Picture().isNull()); // nothing drawn while nothing is filled

    bar.SetValue(50); // 4.5 blocks: halves go to even
    EXPECT_EQ(blocks(), QStringLiteral("####....."));
    EXPECT_EQ(panel->Picture().size(), QSize(102, 16));
    // A value above the maximum is clamped to 100 and fills all nine blocks.
    bar.SetValue(150);
    EXPECT_EQ(bar.Value(), 100);
    EXPECT_EQ(blocks(), QStringLiteral("#########"));
    bar.SetMin(50);
    // With the range now 50 to 100, 75 is half way: 4.5 blocks again, rounded to 4.
    bar.SetValue(75);
    EXPECT_EQ(blocks(), QStringLiteral("####....."));
}

TEST_F(ProgressBarTest, OnlyAChangeInFilledBlocksDraws) {
    bar.SetValue(30); // 2.7 blocks
    // LastBlocks holds the count drawn last, which each new value is compared with.
    EXPECT_EQ(bar.LastBlocks(), 3);
    const qint64 drawn = pictureKey();
    bar.SetValue(35); // 3.15: the same three
    EXPECT_EQ(pictureKey(), drawn);

    // Clearing with an unchanged count leaves a blank surface and the panel's picture as it was.
    bar.Refresh(true);
    EXPECT_EQ(blocks(), QStringLiteral("........."));
    EXPECT_EQ(pictureKey(), drawn);
    // 45% of nine is 4.05 blocks, so four: a new count, and a fresh picture replaces the old one.
    bar.SetValue(45);
    EXPECT_EQ(blocks(), QStringLiteral("####....."));
    EXPECT_NE(pictureKey(), drawn);
}

TEST_F(ProgressBarTest, TextOnlyTakesThePictureAwayAndGivesItBack) {
    bar.SetValue(50);
    // Text-only mode takes the picture off the panel at once.
    bar.SetTextOnly(true);
    EXPECT_TRUE(panel->Picture().isNull());
    bar.SetValue(60); // no drawing while the panel shows text only
    EXPECT_TRUE(panel->Picture().isNull());
    bar.SetValue(50);
    bar.SetTextOnly(false); // the same blocks as before: drawn all the same
    EXPECT_FALSE(panel->Picture().isNull());
    EXPECT_EQ(blocks(), QStringLiteral("####....."));
}

TEST_F(ProgressBarTest, ClientAndHostOfTheWrongKindAreRefused) {
    QLineEdit text;
    const struct {
        std::function<void()> set;
        const char* source;
        const char* description;
    } cases[] = {
        {[&] { bar.SetClient(&text); }, "cProgressBar.Client", "Client property must be of type PictureBox."},
        {[&] { bar.SetHost(&text); }, "cProgressBar.Host", "Host property must be of type StatusBar."},
        {[&] { bar.SetClient(nullptr); }, "cProgressBar.Client", "Client property must be of type PictureBox."},
    };
    // Each refused setter throws lw::Error 13 with its own source and text; nullptr is refused
    // like a widget of the wrong type.
    for (const auto& c : cases) {
        try {
            c.set();
            ADD_FAILURE() << c.source << " accepted";
        } catch (const lw::Error& e) {
            EXPECT_EQ(e.number(), 13);
            EXPECT_EQ(e.source(), QLatin1String(c.source));
            EXPECT_EQ(e.description(), QLatin1String(c.description));
        }
    }
    // The refusals leave the client and host set by the fixture in place.
    EXPECT_EQ(bar.Client(), &surface);
    EXPECT_EQ(bar.Host(), &host);
}

namespace {

// The activity bar 1500 twips (100 pixels) wide; its blocks are 16 pixels (240 twips) wide.
class ActivityBarTest : public ::testing::Test {
protected:
    ActivityBarTest() {
        activity.resize(100, 19);
        // Style 3 is the sliding one.
        activity.SetStyle(3);
        activity.show(); // a hidden widget gets its resize only when shown
    }
    QPoint left() const { return activity.findChild<QWidget*>(QStringLiteral("pLeft"))->pos(); }
    QPoint right() const { return activity.findChild<QWidget*>(QStringLiteral("pRight"))->pos(); }

    lw::test::ScopedFakeClock time;
    dBar activity;
};

} // namespace

TEST_F(ActivityBarTest, BeginDisplayWithoutSettingsTicksEvery50MsBy200Twips) {
    ASSERT_NE(activity.findChild<QWidget*>(QStringLiteral("pLeft")), nullptr);
    ASSERT_NE(activity.findChild<QWidget*>(QStringLiteral("pRight")), nullptr);
    // Parked, the left block sits one block width (240 twips) beyond the left edge, and the right
    // block starts at the right edge, 1500 twips.
    EXPECT_EQ(activity.Slide().LeftStart(), -240);
    EXPECT_EQ(activity.Slide().RightStart(), 1500);
    EXPECT_EQ(left(), QPoint(-16, 0));
    EXPECT_EQ(right(), QPoint(100, 0));

    activity.BeginDisplay();
    EXPECT_TRUE(activity.IsRunning());
    EXPECT_EQ(activity.Timimg(), 50);
    EXPECT_EQ(activity.Increment(), 200);
    // One millisecond short of the 50 ms period, so no tick has happened yet.
    time.clock.advance(49);
    EXPECT_EQ(activity.Slide().LeftBlock(), -240);
    time.clock.advance(1);
    EXPECT_EQ(activity.Slide().LeftBlock(), -40);
    // Both blocks move 200 twips inward on each tick: the right one goes from 1500 to 1300 twips,
    // 86.67 pixels, shown at 87.
    EXPECT_EQ(activity.Slide().RightBlock(), 1300);
    EXPECT_EQ(left(), QPoint(-3, 0)); // -40 twips is -2.67 pixels
    EXPECT_EQ(right(), QPoint(87, 0));

    // Starting again while running starts from the parked blocks.
    activity.BeginDisplay();
    EXPECT_EQ(activity.Slide().LeftBlock(), -240);
    EXPECT_TRUE(activity.IsRunning());
}

TEST_F(ActivityBarTest, EndDisplayAndAResizeStopAndPark) {
    activity.EndDisplay(); // while stopped
    EXPECT_FALSE(activity.IsRunning());
    EXPECT_EQ(activity.Slide().LeftBlock(), -240);
    EXPECT_EQ(activity.Slide().RightBlock(), 1500);

    activity.SetTimimg(100);
    activity.SetIncrement(150);
    activity.BeginDisplay();
    time.clock.advance(300);
    // Three ticks of 100 ms, each moving 150 twips: -240 + 450 = 210.
    EXPECT_EQ(activity.Slide().LeftBlock(), -240 + 3 * 150);
    activity.EndDisplay();
    time.clock.advance(300);
    EXPECT_FALSE(activity.IsRunning());
    // Time passing after EndDisplay moves nothing; both blocks are back where they were parked.
    EXPECT_EQ(activity.Slide().LeftBlock(), -240);
    EXPECT_EQ(activity.Slide().RightBlock(), 1500);

    activity.BeginDisplay();
    time.clock.advance(100);
    // A resize to 200 pixels stops the bar and parks the right block at the new right edge, 200 ×
    // 15 = 3000 twips.
    activity.resize(200, 19);
    EXPECT_FALSE(activity.IsRunning());
    EXPECT_EQ(activity.Slide().RightStart(), 3000);
    EXPECT_EQ(activity.Slide().RightBlock(), 3000);
}

TEST_F(ActivityBarTest, OnlyTheSlidingStyleMoves) {
    // Styles 0, 1 and 2 never start the bar.
    for (int style : {0, 1, 2}) {
        activity.SetStyle(style);
        activity.BeginDisplay();
        EXPECT_FALSE(activity.IsRunning()) << style;
    }
    EXPECT_EQ(activity.Style(), 2);
    activity.SetStyle(0);
    activity.BeginDisplay();
    // Style 0 reads back as 1 once a start has been asked for.
    EXPECT_EQ(activity.Style(), 1);
}
