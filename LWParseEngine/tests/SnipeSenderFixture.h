#pragma once

#include "LWParseEngine/cSnipeSender.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "platform/Secrets.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

namespace lw::test {

inline const QString kPassword = QStringLiteral("p&ss w0rd");
inline const QString kPerfect = QStringLiteral("Snipe was sent perfectly.  No problems to report.");
inline const QString kNoKey =
    QStringLiteral("Connection fine, but could not find eBay's identifier for auction.  May be "
                   "closed, nonexistant, locked, or other.");
inline const QString kNoConnection =
    QStringLiteral("Problem with internet connection prevented a successful bid submission.");
inline const QString kOutbid = QStringLiteral("Snipe was sent, but another bidder had a higher bid in reserve.");

// One snipe, of bob on auction 1001 for 12.50, sent by the real sender through the real
// download manager to the fake site.
class SnipeSenderFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        site.addAuction(ownAuction());
        addSnipe(QStringLiteral("1001"), QStringLiteral("bob"));
    }
    static FakeAuction ownAuction() {
        FakeAuction a;
        a.item = QStringLiteral("1001");
        return a;
    }
    void addSnipe(const QString& item, const QString& bidder, const QString& status = QStringLiteral("WATCHING")) {
        addAuctionAndAccount(item, bidder);
        run(QStringLiteral(
                "INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) VALUES (?, ?, 12.5, ?)"),
            {item, bidder, status});
    }
    std::shared_ptr<LWParseEngine::cSnipeSender> send(const QString& bidder = QStringLiteral("bob"),
                                                      double maxBid = 12.5) {
        auto s = std::make_shared<LWParseEngine::cSnipeSender>();
        s->SetAuction(QStringLiteral("1001"));
        s->SetBidder(bidder);
        s->SetPassword(lw::protectSecret(kPassword));
        s->SetQuantity(1);
        s->SetMaxBid(maxBid);
        linker.DownloadRequested(s);
        return s;
    }
    // The outcome, then the answer masked and shown.
    bool waitOutcome(int refreshes = 1) {
        return waitFor([&] { return executed.count(QStringLiteral("REFRESHSNIPES")) >= refreshes; }) && waitShown();
    }
    // Status, submit time and comment of the snipe.
    QVariantList snipe(const QString& bidder = QStringLiteral("bob")) {
        return rows(QStringLiteral("SELECT Sni_Status, Sni_DateSubmitted, Sni_SystemComments FROM Snipes "
                                   "WHERE Sni_Auction = '1001' AND Sni_Bidder = ?"),
                    {bidder})
            .value(0);
    }
    QString report() const { return QDir(LWParseEngine::mMain::ReportsFolder()).filePath(QStringLiteral("1001.htm")); }
    // The snipe watching again and the site answering as it always does, then as `arrange`
    // says; one bid, to its outcome and a moment past it, when a request sent again would
    // arrive.
    bool sendAfresh(const std::function<void(FakeSite&)>& arrange) {
        run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL"));
        QFile::remove(report());
        site.clearRequests();
        site.clearFaults();
        site.clearPages();
        site.addAuction(ownAuction());
        executed.clear();
        arrange(site);
        send();
        const bool outcome = waitOutcome();
        waitFor([] { return false; }, 200);
        return outcome;
    }
};

} // namespace lw::test
