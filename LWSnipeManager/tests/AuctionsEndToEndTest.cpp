// From the auctions window to a bid on the site: an auction added by its number through the
// add-auction dialog (fetched from the fake site), the snipe editor opened on it from the
// window, a snipe saved, and the program's engine bids once at the snipe's moment by the
// site's clock; a basket's snipes as the window shows them once the first is confirmed. Runs
// on a virtual X server; where none can start, the test is skipped.
#include "../../LWEditManager/ui/tests/EditorOnSite.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmAddAuction.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/Secrets.h"

#include <QAbstractItemView>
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

// A basket that may win one item, with a snipe of dave's in it on each of two auctions a
// minute apart. The first one's own confirmation carries a similar-items strip, a tracking
// script and "Item 1 of 8", all naming the second auction: the window shows the first snipe
// sent and the second taken out by the basket before its moment comes; only one bid goes out.
TEST_F(AuctionsEndToEnd, ASnipeConfirmedOnAPageNamingItsBasketsOtherAuctionFillsTheBasket) {
    site.setClockOffset(7);
    const QDateTime end = wallTime(2026, 11, 1, 9, 40, 0); // by the site's clock
    const auto run = [&](const QString& sql, const QVariantList& params = {}) {
        db->Execute(sql, params, nullptr, lw::ado::adCmdText);
    };
    run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('dave', ?)"),
        {lw::protectSecret(QStringLiteral("d-pass"))});
    site.setAccount(QStringLiteral("dave"), QStringLiteral("d-pass"));
    run(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_Name, Bas_MaxItems, Bas_MaxExpense) "
                       "VALUES (5, 'One lamp', 1, 1000)"));
    const struct {
        const char* item;
        const char* title;
        QDateTime end;
    } auctions[] = {{"1001", "Brass lamp", end}, {"1002", "Brass lamp, larger", end.addSecs(60)}};
    for (const auto& a : auctions) {
        lw::test::FakeAuction auction;
        auction.item = QLatin1String(a.item);
        auction.title = QLatin1String(a.title);
        auction.end = a.end;
        site.addAuction(auction);
        run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_EndTime) VALUES (?, ?, ?)"),
            {auction.item, auction.title, a.end});
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_SnipeTime, Sni_Basket) "
                           "VALUES (?, 'dave', 42.5, 10, 5)"),
            {auction.item});
    }
    site.auction(QStringLiteral("1001"))->bidPagesMore = lw::test::OtherItemsMentions(QStringLiteral("1002"));

    LWViewManager::frmAuctions* window = LWViewManager::frmAuctions::Instance();
    window->resize(1200, 600);
    window->show();
    window->Activate();
    engine->Linker().ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
    while (site.siteTime() < end.addSecs(5)) // past the first snipe's moment, before the second's
        tick();

    ASSERT_EQ(bids().size(), 1);
    EXPECT_EQ(bids()[0].value(QStringLiteral("item")), "1001");
    EXPECT_EQ(value(QStringLiteral("SELECT Sni_SystemComments FROM Snipes WHERE Sni_Auction = '1001'")).toString(),
              "Snipe was sent perfectly.  No problems to report.");
    EXPECT_EQ(value(QStringLiteral("SELECT Sni_SystemComments FROM Snipes WHERE Sni_Auction = '1002'")).toString(),
              "Maximum number of allowed Snipes has been reached.");
    window->RefreshRecords();
    const LWViewManager::AuctionListModel* rows = window->SnipeRows();
    int statusColumn = -1;
    for (int column = 0; column < rows->columnCount(); ++column)
        if (rows->headerData(column, Qt::Horizontal).toString() == QLatin1String("Status"))
            statusColumn = column;
    ASSERT_GE(statusColumn, 0);
    const auto statusShown = [&](const char* item) {
        return rows->Text(rows->RowOf({QLatin1String(item), QStringLiteral("dave")}), statusColumn);
    };
    EXPECT_EQ(statusShown("1001"), "SUCCESSFULLY SENT");
    EXPECT_EQ(statusShown("1002"), "CANCELLED");
    // For the record: the list scrolled to the rows' status.
    auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("lvwSnipes"));
    ASSERT_TRUE(list);
    list->scrollTo(list->model()->index(0, statusColumn));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral("bid-own-confirmation-with-similar-items.png")));

    while (site.siteTime() < end.addSecs(90))
        tick();
    EXPECT_EQ(bids().size(), 1);
    EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), 1);
    EXPECT_EQ(status(QStringLiteral("1002"), QStringLiteral("dave")), "CANCELLED");
    EXPECT_EQ(prompts.prompter.asked().size(), 0u);
}

} // namespace
