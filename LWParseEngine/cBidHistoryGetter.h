#pragma once

#include "LWParseEngine/ReaderContext.h"
#include "LWTypeLibrary/IDownloadable.h"

#include <QString>

namespace LWParseEngine {

struct BidTableResult;

// Reads the bids table of one auction's page. Bids, bidders and sales are only added: one
// whose key is stored already is skipped, so reading a page again adds only what is new
// (and a known bidder keeps the rating stored first). A page read in part keeps the rows
// read before the failure.
class cBidTableGetter : public LWTypeLibrary::IDownloadable {
public:
    const QString& Auction() const { return m_auction; }
    void SetAuction(const QString& auction) { m_auction = auction; }

protected:
    explicit cBidTableGetter(const ReaderContext& context) : m_context(&context) {}
    // Stores what was read; true when the page was read whole.
    bool store(const BidTableResult& page, const QString& text, const QString& reportSource, bool asSales);
    const ReaderContext* m_context;
    QString m_auction;
};

// The bid history of one auction: every bid into BidHistory and every bidder into
// eBayUsers, then the time of this update on the auction's rows of Auctions and
// WatchAuctions. A page saying the site does not know the auction is a failure.
class cBidHistoryGetter : public cBidTableGetter {
public:
    explicit cBidHistoryGetter(const ReaderContext& context = EngineContext()) : cBidTableGetter(context) {}

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString url() const;
    void stamp();
};

// The winners of a Dutch auction sold by one of the user's accounts: every winner into
// eBayUsers and as a sale into SellerTransactions.
class cDutchBiddersGetter : public cBidTableGetter {
public:
    explicit cDutchBiddersGetter(const ReaderContext& context = EngineContext()) : cBidTableGetter(context) {}

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString url() const;
};

} // namespace LWParseEngine
