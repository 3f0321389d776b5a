// A data view on a desktop with a window manager (Xvfb with openbox), while its first records
// are read: the window manager frames and places it when it pleases, after the program asked.
#include "DataViewDesktopFixture.h"
#include "EndlessView.h"
#include "LWViewManager/BackgroundRead.h"
#include "tests/support/ScriptedPrompter.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace LWViewManager;

namespace {

using lw::test::DataViewDesktop;

// The status line says what the window waits for, whole, while the records are read.
TEST_F(DataViewDesktop, AViewThatReadsLongShowsItsWholeStatusLine) {
    fillN(3000); // hours of work unless stopped
    window = lw::test::showEndlessView(conn);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    QTest::qWait(300); // what the window manager still does
    ASSERT_TRUE(window->AutoRefreshing());
    auto* panel = window->findChild<QLabel*>(QStringLiteral("Panel1"));
    ASSERT_TRUE(panel);
    const QString reading = QStringLiteral("Reading Records... (closing the window stops the read)");
    EXPECT_EQ(panel->text(), reading);
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(reading))
        << "status line " << panel->width() << " px of a window " << window->width() << " px";
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    // As the desktop shows it, title bar included, kept beside the test to be looked at.
    const QRect frame = window->frameGeometry();
    window->screen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QStringLiteral("data-view-reading.png"));
}

} // namespace
