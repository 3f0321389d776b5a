#pragma once

#include "SnipeFixture.h"

namespace LWProcesses::test {

// The engine around one snipe's moment: auction 1001 ends at 12:10:30 by the site, so a
// 30-second snipe of it is due at 12:10:00.
class MomentFixture : public SnipeFixture {
protected:
    const QDateTime end = wallTime(2026, 3, 10, 12, 10, 30);
    const QDateTime due = wallTime(2026, 3, 10, 12, 10, 0);

    void SetUp() override {
        SnipeFixture::SetUp();
        addAuction(QStringLiteral("1001"), end);
    }
    // A basket that may win one item, holding alice's snipes on 1001 and on 1002, which ends
    // a minute after 1001; `password` is her account's. The end of 1002.
    QDateTime oneItemBasketOfTwoSnipes(const QString& password = QStringLiteral("secret")) {
        const QDateTime laterEnd = end.addSecs(60);
        run(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_Name, Bas_MaxItems, Bas_MaxExpense) "
                           "VALUES (5, 'one of them', 1, 1000)"));
        addAccount(QStringLiteral("alice"), password);
        addAuction(QStringLiteral("1002"), laterEnd);
        addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
        addSnipe(QStringLiteral("1002"), QStringLiteral("alice"));
        run(QStringLiteral("UPDATE Snipes SET Sni_Basket = 5"));
        return laterEnd;
    }
    // The site time a request reached the site at, to the millisecond.
    QDateTime arrival(const lw::test::FakeRequest& r) const {
        return wallTime(2026, 3, 10, 12, 0, 0).addMSecs(r.monotonicMs).addSecs(SiteOffset);
    }
    // One bid in all, on the first tick past the moment.
    void expectOneBidAtItsMoment() {
        ASSERT_EQ(bids().size(), 1);
        const QDateTime at = arrival(bids()[0]);
        EXPECT_GT(at, due);
        EXPECT_LE(at, due.addMSecs(2500));
    }
    // Status and comment of the snipe of `item` by `bidder` (any account when empty), as
    // another connection reads them.
    QStringList snipeRow(const QString& item = QStringLiteral("1001"), const QString& bidder = QString()) const {
        auto c = lw::ado::Connection::create();
        c->Open(db->DataSource());
        auto rs = c->Execute(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes WHERE Sni_Auction = ? "
                                            "AND (? = '' OR Sni_Bidder = ?)"),
                             {item, bidder, bidder}, nullptr, lw::ado::adCmdText);
        return rs->Eof() ? QStringList() : QStringList{rs->Collect(0).toString(), rs->Collect(1).toString()};
    }
};

} // namespace LWProcesses::test
