// The auctions window on a desktop with a window manager (Xvfb with openbox): the window
// manager places, sizes and activates it when it pleases, after the program asked.
#include "AuctionsWindowFixture.h"
#include "LWViewManager/ui/cAuctionWindow.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "tests/support/ScriptedPrompter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace LWViewManager;

namespace {

class AuctionsDesktop : public lw::test::AuctionsWindowFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager";
        AuctionsWindowFixture::SetUp();
    }
    void TearDown() override {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            AuctionsWindowFixture::TearDown();
    }
    lw::test::ScopedPrompter prompts;
};

TEST_F(AuctionsDesktop, TheWindowShownOnAnAuctionBeforeItIsOpenSelectsItOnceItsListsAreFilled) {
    addThreeSnipes();
    cAuctionWindow().Show(QStringLiteral("1002")); // as the browser's "Add Auction" does
    frmAuctions* window = frmAuctions::Existing();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    QTest::qWait(300); // what the window manager and the activation still do
    EXPECT_EQ(window->AuctionRows()->rowCount(), 3);
    EXPECT_EQ(window->SelectedKeys(QStringLiteral("WatchAuction")), (QList<AuctionRowKey>{{"1002", ""}}));
    auto* list = window->findChild<QTableView*>(QStringLiteral("lvwAuctions"));
    ASSERT_TRUE(list);
    EXPECT_EQ(window->AuctionRows()->KeyOf(list->currentIndex().row()).auction, QStringLiteral("1002"));
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(AuctionsDesktop, TheFirstOpeningLeavesTheTreeWideEnoughForItsFolderNames) {
    const QString name = QStringLiteral("Antique Brass Lamps and Candlesticks"); // 36 characters
    run(QStringLiteral("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('%1', 1)").arg(name));
    cAuctionWindow().Show();
    frmAuctions* window = frmAuctions::Existing();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    QTest::qWait(300);
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("tvwBaskets"));
    ASSERT_TRUE(tree);
    QTreeWidgetItem* node = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name)
            node = *it;
    ASSERT_TRUE(node);
    // The whole name shows: its text ends inside the tree's visible part.
    const QRect item = tree->visualItemRect(node);
    const int textEnd = item.left() + tree->iconSize().width() + 8 + tree->fontMetrics().horizontalAdvance(name);
    EXPECT_LE(textEnd, tree->viewport()->width())
        << "tree " << tree->viewport()->width() << " px of a window " << window->width() << " px";
    // Within the screen.
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().width();
    // As the desktop shows it, title bar included, kept beside the test to be looked at.
    const QRect frame = window->frameGeometry();
    window->screen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QStringLiteral("auctions-window-long-category.png"));
}

} // namespace
