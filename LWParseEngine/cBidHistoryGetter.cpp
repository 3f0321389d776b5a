#include "LWParseEngine/cBidHistoryGetter.h"

#include "LWDataManager/Transaction.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/ReaderStore.h"
#include "LWParseEngine/cEBayClock.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"

namespace LWParseEngine {

bool cBidTableGetter::store(const BidTableResult& page, const QString& text, const QString& reportSource,
                            bool asSales) {
    const QString source = ItemData().Url;
    try {
        const auto connection = store::RequireConnection(*m_context);
        LWDataManager::Transaction transaction(*connection);
        for (const ParsedBid& bid : page.bids) {
            store::TryRun(connection,
                          QStringLiteral("INSERT INTO eBayUsers (Bid_UserName, Bid_FeedBackRating) VALUES (?, ?)"),
                          {bid.bidder, bid.rating});
            if (asSales)
                store::TryRun(connection,
                              QStringLiteral("INSERT INTO SellerTransactions (STrn_Auction, STrn_HighBidder, "
                                             "STrn_Quantity) VALUES (?, ?, ?)"),
                              {m_auction, bid.bidder, bid.quantity});
            else
                store::TryRun(
                    connection,
                    QStringLiteral("INSERT INTO BidHistory (ABid_Auction, ABid_Bidder, ABid_Price, "
                                   "ABid_BidDate, ABid_Quantity) VALUES (?, ?, ?, ?, ?)"),
                    {m_auction, bid.bidder, store::Cents(bid.amount), store::DateValue(bid.bidTime), bid.quantity});
        }
        transaction.commit();
    } catch (const lw::Error& e) {
        mMain::ReportPageError(e.number(), e.description(), reportSource, text, source, *m_context);
        return false;
    }
    const QString skipped = store::SkippedLine(
        (asSales ? QStringLiteral("DUTCH Bidders for ") : QStringLiteral("Bid History for Auction ")) + m_auction,
        int(page.bids.size()), page.skipped);
    if (!skipped.isEmpty())
        m_context->Status(skipped);
    if (!page.ok) {
        mMain::ReportPageError(13, page.failure.step + QStringLiteral(": ") + page.failure.description, reportSource,
                               text, source, *m_context);
        return false;
    }
    return true;
}

// --- bid history ------------------------------------------------------------------------

QString cBidHistoryGetter::url() const {
    return mMain::SiteUrl(mMain::SiteHost::Listings, QStringLiteral("ViewBids"), {{QStringLiteral("item"), m_auction}});
}

LWTypeLibrary::DownloadItemType cBidHistoryGetter::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("Get Bid History: ") + m_auction;
    d.Key = QStringLiteral("GETBIDHISTORY:") + m_auction;
    d.Url = url();
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    return d;
}

void cBidHistoryGetter::Error(const QString&) {
    m_context->Status(QStringLiteral("Error Downloading Bid History: ") + m_auction);
}

void cBidHistoryGetter::Complete(const QString& fileName) {
    const QString text = store::CleanPage(fileName, *m_context);
    const BidTableResult page = ParseBidHistoryPage(text);
    bool ok = false;
    if (page.unknownItem)
        m_context->Status(QStringLiteral("eBay doesn't recognize auction: ") + m_auction);
    else
        ok = store(page, text, QStringLiteral("Parse Bid History"), false);
    if (!ok) {
        m_context->Status(QStringLiteral("Error Updating Bid History: ") + m_auction);
        return;
    }
    m_context->Status(QStringLiteral("Bid History for Auction ") + m_auction + QStringLiteral(" Updated."));
    stamp();
}

void cBidHistoryGetter::stamp() {
    try {
        const auto connection = store::RequireConnection(*m_context);
        const QDateTime now = cEBayClock().Time();
        store::TryRun(connection, QStringLiteral("UPDATE Auctions SET Auc_LastHistoryUpdate = ? WHERE Auc_Item = ?"),
                      {now, m_auction});
        store::TryRun(connection,
                      QStringLiteral("UPDATE WatchAuctions SET WAuc_LastHistoryUpdate = ? WHERE WAuc_Item = ?"),
                      {now, m_auction});
    } catch (...) {
        // The stamp is a convenience: the bids are stored whatever becomes of it.
    }
}

// --- Dutch winners ----------------------------------------------------------------------

QString cDutchBiddersGetter::url() const {
    return mMain::SiteUrl(mMain::SiteHost::SignIn, QStringLiteral("ViewBidsDutchHighBidder"),
                          {{QStringLiteral("item"), m_auction}});
}

LWTypeLibrary::DownloadItemType cDutchBiddersGetter::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("Get Dutch Bidders: ") + m_auction;
    d.Key = QStringLiteral("GETDUTCHBIDDERS:") + m_auction;
    d.Url = url();
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    d.UseCache = true;
    return d;
}

void cDutchBiddersGetter::Error(const QString&) {
    m_context->Status(QStringLiteral("Error Downloading DUTCH Bidders: ") + m_auction);
}

void cDutchBiddersGetter::Complete(const QString& fileName) {
    const QString text = store::CleanPage(fileName, *m_context);
    if (store(ParseDutchWinnersPage(text), text, QStringLiteral("Parse Dutch Bidders"), true))
        m_context->Status(QStringLiteral("DUTCH Bidders for ") + m_auction + QStringLiteral(" Updated."));
    else
        m_context->Status(QStringLiteral("Error Updating DUTCH Bidders: ") + m_auction);
}

} // namespace LWParseEngine
