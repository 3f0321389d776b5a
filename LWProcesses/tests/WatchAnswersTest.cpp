// The watched-auction update meeting the site's odd answers, through the real download
// manager and the fake site: a page is stored under an item only when it is that item's page,
// so the end a snipe is timed against stays the auction's own.
#include "MomentFixture.h"

using namespace LWProcesses::test;

namespace {

const QString kOtherItem =
    QStringLiteral("The site answered item 1001 with the page of item 1002; 1001 was not updated.");
const QString kUpdated = QStringLiteral("Auction 1001 updated.");

class WatchAnswers : public MomentFixture {
protected:
    void SetUp() override {
        MomentFixture::SetUp();
        addAccount(QStringLiteral("alice"));
        addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
        // Its relisting: another price, ending a week later.
        lw::test::FakeAuction relisted;
        relisted.item = QStringLiteral("1002");
        relisted.title = QStringLiteral("Brass lamp, relisted");
        relisted.price = 9.99;
        relisted.end = end.addDays(7);
        site.addAuction(relisted);
    }
    // One run of the update, to its last page.
    void update() {
        statuses.clear();
        completed.clear();
        watchUpdate->Execute();
        ASSERT_TRUE(lw::test::waitFor([&] { return completed.contains(watchUpdate->Key()); }));
        settle();
    }
    // Title, price and end of the row of 1001, and whether it was ever fetched.
    QVariantList row() {
        return {value(QStringLiteral("SELECT WAuc_Description FROM WatchAuctions WHERE WAuc_Item = '1001'")),
                value(QStringLiteral("SELECT WAuc_Price FROM WatchAuctions WHERE WAuc_Item = '1001'")),
                value(QStringLiteral("SELECT WAuc_EndTime FROM WatchAuctions WHERE WAuc_Item = '1001'")),
                !value(QStringLiteral("SELECT WAuc_LastUpdate FROM WatchAuctions WHERE WAuc_Item = '1001'")).isNull()};
    }
    // The words of a page of 1001 that the site sent it on to, at 1002's address naming no item.
    QString noItem() const {
        return QStringLiteral("The site sent item 1001 on to a page that names no item "
                              "(http://%1/aw-cgi/eBayISAPI.dll?ViewItem&id=1002); 1001 was not updated.")
            .arg(site.hostAndPort());
    }
    // Whether the snipe of 1001 is among the snipes to send once they are refreshed.
    bool snipeToSend() {
        refresh->Execute();
        const LWProcesses::SnipeListPtr list = LWProcesses::mMain::PendingSnipes();
        return list && list->Contains(LWProcesses::cSnipe::KeyOf(QStringLiteral("1001"), QStringLiteral("alice")));
    }
};

TEST_F(WatchAnswers, APageIsStoredOnlyUnderTheItemItIsThePageOf) {
    const QVariantList kept = row(); // never fetched
    ASSERT_EQ(kept.value(2), end);
    ASSERT_EQ(kept.value(3), false);
    const QVariantList stored{QStringLiteral("Test item"), 10.0, end, true};
    const struct {
        const char* name;
        std::function<void(lw::test::FakeAuction&)> arrange;
        QVariantList row;     // after the first run
        QString status;       // of the first run
        QVariantList rowNext; // after a second run
        QString statusNext;
    } cases[] = {
        {"another item's page, once",
         [](lw::test::FakeAuction& a) {
             a.answerWith = QStringLiteral("1002");
             a.answerWithTimes = 1;
         },
         kept, kOtherItem, stored, kUpdated},
        {"another item's page, always", [](lw::test::FakeAuction& a) { a.answerWith = QStringLiteral("1002"); }, kept,
         kOtherItem, kept, kOtherItem},
        {"its own page at another address", [](lw::test::FakeAuction& a) { a.moved = true; }, stored, kUpdated, stored,
         kUpdated},
        // Nothing shows it another item's: read as the page it was asked for.
        {"a page naming no item number", [](lw::test::FakeAuction& a) { a.namesNoItem = true; }, stored, kUpdated,
         stored, kUpdated},
        // The address names the item in its path alone, the page in no word.
        {"another item's page at its /itm/ address, naming no item",
         [this](lw::test::FakeAuction& a) {
             a.answerWith = QStringLiteral("1002");
             a.answerWithAddress = lw::test::FakeAuction::Address::ItmPath;
             site.auction(QStringLiteral("1002"))->namesNoItem = true;
         },
         kept, kOtherItem, kept, kOtherItem},
        {"its own page at its /itm/ address",
         [](lw::test::FakeAuction& a) {
             a.answerWith = QStringLiteral("1001");
             a.answerWithAddress = lw::test::FakeAuction::Address::ItmPath;
             a.namesNoItem = true;
         },
         stored, kUpdated, stored, kUpdated},
        // Sent on to a page whose address and words name no item: it may be any item's.
        {"another item's page at an address naming no item, naming no item",
         [this](lw::test::FakeAuction& a) {
             a.answerWith = QStringLiteral("1002");
             a.answerWithAddress = lw::test::FakeAuction::Address::NoItem;
             site.auction(QStringLiteral("1002"))->namesNoItem = true;
         },
         kept, noItem(), kept, noItem()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.auction(QStringLiteral("1002"))->namesNoItem = false;
        run(QStringLiteral("UPDATE WatchAuctions SET WAuc_Description = ?, WAuc_Price = ?, WAuc_LastUpdate = NULL "
                           "WHERE WAuc_Item = '1001'"),
            {kept[0], kept[1]});
        ASSERT_EQ(row(), kept);
        lw::test::FakeAuction own;
        own.item = QStringLiteral("1001");
        own.end = end;
        c.arrange(own);
        site.addAuction(own);

        update();
        EXPECT_EQ(row(), c.row);
        EXPECT_EQ(statusTexts(), QStringList{c.status});
        EXPECT_TRUE(snipeToSend());

        clock.clock.advance(1000); // fetched again: a later last update
        update();
        EXPECT_EQ(row(), c.rowNext);
        EXPECT_EQ(statusTexts(), QStringList{c.statusNext});
        EXPECT_TRUE(snipeToSend());
    }
}

// The user's case: every update of 1001 answered with its relisting's page. The snipe still
// goes out once, at its moment by the auction's own end.
TEST_F(WatchAnswers, AnAuctionAnsweredWithAnotherItemsPageIsBidForOnceAtItsMoment) {
    site.auction(QStringLiteral("1001"))->answerWith = QStringLiteral("1002");
    update();
    ASSERT_EQ(statusTexts(), QStringList{kOtherItem});
    runUntilSite(end.addSecs(5));
    expectOneBidAtItsMoment();
    EXPECT_EQ(bids()[0].value(QStringLiteral("item")), QStringLiteral("1001"));
}

// The bid's confirmation answered with a redirect to the result of a bid on another item,
// whose words name no item: its address alone makes it no success, the row naming both items,
// and the bid is never sent again.
TEST_F(WatchAnswers, ABidAnsweredForAnotherItemIsNoSuccessAndIsNotSentAgain) {
    site.auction(QStringLiteral("1001"))->confirmWith = QStringLiteral("1002");
    site.auction(QStringLiteral("1002"))->bidWordsItem = QString();
    runUntilSite(end.addSecs(5));
    expectOneBidAtItsMoment();
    EXPECT_EQ(count(QStringLiteral("BidResult")), 1); // the redirect was followed
    const QString words = QStringLiteral("Bid answered for item 1002, not 1001. Check both auctions on the site.");
    EXPECT_EQ(snipeRow(), (QStringList{QStringLiteral("ERROR SENDING"), words}));
    EXPECT_TRUE(statusTexts().contains(words));
    runUntilSite(end.addSecs(60));
    EXPECT_EQ(count(QStringLiteral("AcceptBid")), 1);
    EXPECT_EQ(count(QStringLiteral("MakeBid")), 1);
    EXPECT_EQ(executedCount(QStringLiteral("SNIPEBASKETUPDATE")), 0);
}

// The update asked for again while the first run's pages still wait: the second run's
// requests are the first's, and no line calls them failed downloads.
TEST_F(WatchAnswers, AnUpdateAskedAgainWhileItsPagesWaitReportsNoFalseError) {
    constexpr int kAuctions = 300;
    for (int i = 0; i < kAuctions; ++i)
        addAuction(QString::number(5000 + i), end.addDays(1));
    lw::test::FakeFault held;
    held.kind = lw::test::FakeFault::Held;
    site.setFault(QStringLiteral("ViewItem"), held);

    for (int run = 0; run < 2; ++run) {
        completed.clear();
        watchUpdate->Execute();
        ASSERT_TRUE(lw::test::waitFor([&] { return completed.contains(watchUpdate->Key()); }));
    }
    ASSERT_EQ(downloads.RunningCount() + downloads.WaitingCount(), kAuctions + 1);
    site.clearFaults();
    site.releaseHeld();
    settle();

    int updated = 0;
    QStringList others;
    for (const QString& s : statusTexts()) {
        if (s.startsWith(QLatin1String("Auction ")) && s.endsWith(QLatin1String(" updated.")))
            ++updated;
        else
            others << s;
    }
    EXPECT_EQ(updated, kAuctions + 1);
    EXPECT_EQ(others.size(), 0) << others.mid(0, 3).join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("ViewItem")), kAuctions + 1);
}

} // namespace
