// A price read from a page keeps its cents at any size, in every reader that stores one: past
// 131,072 a single-precision amount can no longer tell one cent from the next.
#include "LWParseEngine/cBidHistoryGetter.h"
#include "LWParseEngine/cBidderAuctionGetter.h"
#include "LWParseEngine/cSellerAuctionGetter.h"
#include "LWParseEngine/cWatchAuctionGetter.h"
#include "LWParseEngine/tests/EngineFixture.h"

#include <functional>

using lw::wallTime;
using namespace LWParseEngine;

namespace {

class PriceCents : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabaseWithTraders();
    }
    // Reads the page of each item with a reader of one auction, to the status line `done`.
    template <class Reader> void readEach(const QStringList& items, const char* done) {
        for (const QString& item : items) {
            auto reader = std::make_shared<Reader>();
            reader->SetAuction(item);
            fetch(reader, QString::fromLatin1(done).arg(item));
        }
    }
};

TEST_F(PriceCents, EveryReaderStoresAPagesPriceToTheCent) {
    // The site writes them "US $150,000.01"; the last is the largest amount the program takes.
    const double amounts[] = {150000.01, 1234567.89, 16777216.03, 99999999.99};
    using Items = QStringList;
    const struct {
        const char* reader;
        char prefix; // of the items of this reader's auctions
        std::function<void(lw::test::FakeAuction&, double)> onSite;
        std::function<void(const Items&)> read;
        const char* stored; // the amount the reader stored for item ?
    } readers[] = {
        {"watched auction", '1', [](lw::test::FakeAuction& a, double v) { a.price = v; },
         [this](const Items& items) { readEach<cWatchAuctionGetter>(items, "Auction %1 updated."); },
         "SELECT WAuc_Price FROM WatchAuctions WHERE WAuc_Item = ?"},
        {"bid history", '2',
         [](lw::test::FakeAuction& a, double v) {
             a.bids = 1;
             a.highBidder = QStringLiteral("alice");
             a.bidHistory = {{QStringLiteral("alice"), 12, v, 1, wallTime(2026, 1, 15, 10, 0, 0)}};
         },
         [this](const Items& items) { readEach<cBidHistoryGetter>(items, "Bid History for Auction %1 Updated."); },
         "SELECT ABid_Price FROM BidHistory WHERE ABid_Auction = ?"},
        {"seller listings", '3',
         [](lw::test::FakeAuction& a, double v) {
             a.price = v;
             a.seller = QStringLiteral("sam");
         },
         [this](const Items& items) {
             auto g = std::make_shared<cSellerAuctionGetter>();
             g->SetSeller(QStringLiteral("sam"));
             g->SetDaysSince(7);
             fetch(g, QStringLiteral("%1 Auctions for Sale by sam Updated.").arg(items.size()));
         },
         "SELECT Auc_Price FROM Auctions WHERE Auc_Item = ?"},
        {"won items", '4',
         [](lw::test::FakeAuction& a, double v) {
             a.price = v;
             a.wonBy = QStringLiteral("bob");
         },
         [this](const Items& items) {
             auto g = std::make_shared<cBidderAuctionGetter>();
             g->SetBidder(QStringLiteral("bob"));
             g->SetEncPassword(QStringLiteral("pw"));
             g->SetDaysSince(30);
             fetch(g, QStringLiteral("%1 Purchases by bob Added to Database.").arg(items.size()));
         },
         "SELECT Auc_Price FROM Auctions WHERE Auc_Item = ?"},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        Items items;
        for (double amount : amounts) {
            lw::test::FakeAuction a;
            a.item = QStringLiteral("%1%2").arg(QLatin1Char(r.prefix)).arg(items.size() + 1, 9, 10, QLatin1Char('0'));
            r.onSite(a, amount);
            site.addAuction(a);
            items << a.item;
        }
        ASSERT_NO_FATAL_FAILURE(r.read(items));
        for (qsizetype i = 0; i < items.size(); ++i)
            EXPECT_EQ(rows(QLatin1String(r.stored), {items[i]}), QList<QVariantList>{{amounts[i]}})
                << items[i].toStdString() << " should hold " << QString::number(amounts[i], 'f', 2).toStdString();
    }
}

} // namespace
