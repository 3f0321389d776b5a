// From the auctions window to a bid on the site: an auction added by its number through the
// add-auction dialog (fetched from the fake site), the snipe editor opened on it from the
// window, a snipe saved, and the program's engine bids once at the snipe's moment by the
// site's clock. Runs on a virtual X server; where none can start, the test is skipped.
#include "../../LWEditManager/ui/tests/EditorOnSite.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmAddAuction.h"
#include "LWViewManager/ui/frmAuctions.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

using lw::wallTime;

namespace {

class AuctionsEndToEnd : public lw::test::EditorOnSite {
protected:
    void SetUp() override {
        EditorOnSite::SetUp();
        if (HasFatalFailure())
            return;
        LWViewManager::mMain::SetConnection(db);
        LWViewManager::mMain::SetLinker(&engine->Linker());
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<LWViewManager::frmAuctions*>(w) || qobject_cast<LWViewManager::frmAddAuction*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LWViewManager::mMain::SetLinker(nullptr);
        LWViewManager::mMain::SetConnection(nullptr);
        EditorOnSite::TearDown();
    }
};

TEST_F(AuctionsEndToEnd, AnAuctionAddedInTheWindowIsSnipedOnceAtItsMoment) {
    site.setClockOffset(7);                                // the site runs ahead of this machine
    const QDateTime end = wallTime(2026, 11, 1, 9, 40, 0); // by the site's clock
    db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('dave', ?)"),
                {lw::protectSecret(QStringLiteral("d-pass"))}, nullptr, lw::ado::adCmdText);
    site.setAccount(QStringLiteral("dave"), QStringLiteral("d-pass"));
    lw::test::FakeAuction auction;
    auction.item = QStringLiteral("1001");
    auction.title = QStringLiteral("Brass lamp");
    auction.end = end;
    site.addAuction(auction);

    LWViewManager::frmAuctions* window = LWViewManager::frmAuctions::Instance();
    window->resize(1000, 600);
    window->show();
    window->Activate();

    // Added by its number through the window's "Add Auction": the dialog has the page fetched
    // and the row stored.
    auto* add = window->findChild<QAction*>(QStringLiteral("mnuAuctionAdd"));
    ASSERT_TRUE(add);
    add->trigger();
    auto* dialog = window->findChild<LWViewManager::frmAddAuction*>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("txtAuction"));
    auto* automatic = dialog->findChild<QPushButton*>(QStringLiteral("cmdAutomatic"));
    ASSERT_TRUE(number && automatic);
    number->setText(QStringLiteral("1001"));
    automatic->click();
    settle();
    EXPECT_EQ(value(QStringLiteral("SELECT WAuc_Description FROM WatchAuctions WHERE WAuc_Item = '1001'")).toString(),
              "Brass lamp");
    window->Activate();
    ASSERT_GE(window->AuctionRows()->RowOf({QStringLiteral("1001"), QString()}), 0);

    // The auction dragged onto the snipes list opens the snipe editor, which offers a new snipe.
    window->SelectKeys(QStringLiteral("WatchAuction"), {{QStringLiteral("1001"), QString()}});
    std::unique_ptr<QMimeData> dragged(window->DragData(QStringLiteral("WatchAuction")));
    ASSERT_TRUE(dragged);
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    window->DropOnList(dragged.get(), QStringLiteral("Snipe"));
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
    ASSERT_TRUE(editor());
    EXPECT_EQ(child<QLineEdit>("txtFields_3")->text(), "1001");
    child<QComboBox>("cboFields_101")->setCurrentText(QStringLiteral("dave"));
    child<QLineEdit>("txtFields_1")->setText(QStringLiteral("42.5"));
    requested.clear();
    child<QAbstractButton>("cmdNav_5")->click();
    EXPECT_EQ(requested, QStringList{"REFRESHSNIPES"});
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("dave")), "WATCHING");

    // For the record: the window with the auction and its snipe.
    window->Activate();
    EXPECT_GE(window->SnipeRows()->RowOf({QStringLiteral("1001"), QStringLiteral("dave")}), 0);
    EXPECT_TRUE(window->grab().save(QStringLiteral("auctions-window.png")));

    while (site.siteTime() < end.addSecs(30))
        tick();
    const auto sent = bids();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value(QStringLiteral("item")), "1001");
    EXPECT_EQ(sent[0].value(QStringLiteral("maxbid")), "42.50");
    EXPECT_EQ(sent[0].value(QStringLiteral("userid")), "dave");
    // Sent in the last thirty seconds by the site's clock, before the end.
    EXPECT_LT(sent[0].siteTime, end);
    EXPECT_GE(sent[0].siteTime, end.addSecs(-30 - 3));
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("dave")), "SUCCESSFULLY SENT");
    EXPECT_EQ(prompts.prompter.asked().size(), 1u);
}

} // namespace
