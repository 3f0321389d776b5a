#pragma once

#include "LWParseEngine/ReaderContext.h"
#include "LWTypeLibrary/IDownloadable.h"

#include <QString>

namespace LWParseEngine {

struct ListingPageResult;

// Brings a seller's listed items of the last `DaysSince` days into Auctions (new items with
// the default sell category; a known item keeps its seller, start and category) and their
// high bidders into eBayUsers, then books the sales of every account of the user: a
// SellerAuctions row per auction, the buyers of ended auctions with bids, and one sale per
// ended single-item auction without one. Each ended Dutch auction without a sale gets its
// winners read by a cDutchBiddersGetter. One page is stored in one transaction.
class cSellerAuctionGetter : public LWTypeLibrary::IDownloadable {
public:
    explicit cSellerAuctionGetter(const ReaderContext& context = EngineContext()) : m_context(&context) {}

    const QString& Seller() const { return m_seller; }
    void SetSeller(const QString& seller) { m_seller = seller; }
    short DaysSince() const { return m_daysSince; }
    void SetDaysSince(short days) { m_daysSince = days; }

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

    // The stored query of the ended Dutch auctions of the user's accounts without a sale.
    static QString DutchQueryText();

private:
    QString url() const;
    int storeRows(const LWTypeLibrary::ConnectionPtr& connection, const ListingPageResult& page);
    void bookSales(const LWTypeLibrary::ConnectionPtr& connection);
    void requestDutchWinners(const LWTypeLibrary::ConnectionPtr& connection);

    const ReaderContext* m_context;
    QString m_seller;
    short m_daysSince = 0;
};

} // namespace LWParseEngine
