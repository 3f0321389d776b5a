#pragma once

#include "LWParseEngine/SendNow.h"

#include <QString>
#include <memory>

namespace lw::ado {
class Recordset;
}

namespace LWViewManager {

// One row of WatchAuctions, named by its item number, for a single command of the auctions
// window. Set Auction first.
class cWatchAuction {
public:
    QString Auction;

    // Files the auction under another watch category.
    void Move(long Category);
    // Deletes the row; an auction that a snipe still refers to stays, with error 221 whose
    // text names the auction.
    void Delete();
    // Has the parse engine fetch the item page again; nothing waits for it.
    void RequestAuctionUpdate();
};

// One snipe: the Snipes row of one auction and one bidding account. Two accounts sniping on
// one auction are two rows, so every operation names both.
class cSnipe {
public:
    QString Auction;
    QString Bidder;
    double MaxBid = 0;
    long Quantity = 0;
    long SnipeTime = 0;
    QString Status;
    QString DateSubmitted;
    long Basket = 0;

    // Reads the row of `sAuction` and `sBidder`; without one the object keeps the two names
    // and no row data. False when there is no row.
    bool Load(const QString& sAuction, const QString& sBidder);
    void Move(long Basket);
    void Delete();
    // The stored (protected) password of the account Bidder; error when it has no Users row.
    QString GetPassword() const;
    void RequestAuctionUpdate();
    // Hands the bid to the parse engine's send guard at once, as loaded: a snipe that is not
    // "WATCHING", or whose bid is already on its way, is refused and nothing is sent. Status
    // becomes the one the row has now (CANCELLED when its basket's limit was reached), so a
    // refusal names it. Raises lw::Error, with nothing sent, when the account or its password
    // cannot be read.
    LWParseEngine::SendNow::Result SendSnipe();
    // The bid as loaded, without the password.
    LWParseEngine::SendNow::SnipeBid Bid() const;
};

// One folder of the auctions window's tree and the query of its rows.
class cAuctionGrid {
public:
    QString Key;
    QString Heading;
    QString Icon;
    QString SQLData;
    QString Interface;
    QString ParentKey;
    bool IsCategory = false;
    bool IsBasket = false;

    void Load(const QString& sKey, const QString& sHeading, const QString& sIcon, const QString& sInterface,
              const QString& sParentKey, const QString& sDataSource);
    // A new client-side recordset of the folder's rows sorted on the field at `SortCol`
    // (0-based); error when SortCol is no field of the rows.
    std::shared_ptr<lw::ado::Recordset> rstRecords(long SortCol, bool Ascending) const;
};
using cAuctionGridPtr = std::shared_ptr<cAuctionGrid>;

} // namespace LWViewManager
