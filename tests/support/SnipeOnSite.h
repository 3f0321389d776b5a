#pragma once

// A snipe as the snipe editor leaves it (the account, the watched auction, the snipe) and the
// same auction and account on the fake site, for tests that follow a bid end to end.
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeSite.h"

#include <QDateTime>
#include <QString>

namespace lw::test {

struct SnipeOnSite {
    QString item;
    QString bidder;
    QString password;
    QDateTime end; // by the site's clock
    double maxBid = 0;
    int seconds = 0;
};

inline void addSnipeOnSite(const lw::ado::ConnectionPtr& db, FakeSite& site, const SnipeOnSite& s) {
    db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES (?, ?)"),
                {s.bidder, lw::protectSecret(s.password)}, nullptr, lw::ado::adCmdText);
    site.setAccount(s.bidder, s.password);
    db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"), {s.item, s.end},
                nullptr, lw::ado::adCmdText);
    FakeAuction auction;
    auction.item = s.item;
    auction.end = s.end;
    site.addAuction(auction);
    db->Execute(QStringLiteral(
                    "INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_SnipeTime) VALUES (?, ?, ?, ?)"),
                {s.item, s.bidder, s.maxBid, s.seconds}, nullptr, lw::ado::adCmdText);
}

} // namespace lw::test
