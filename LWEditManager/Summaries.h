#pragma once

#include <QDateTime>
#include <QString>

namespace LWEditManager {

// Read-only summaries of one record or one site user for the editors' information labels.
// They read through the edit manager's connection; item numbers and names are bound.

// The zero date: what a date field holds before a value is read.
QDateTime ZeroDate();

// One row of WatchAuctions (cWatchAuction) or Auctions (cAuction).
struct AuctionFields {
    QString Auction;
    QString Description;
    QString Seller;
    QString Bidder;
    QDateTime StartDate = ZeroDate();
    QDateTime EndTime = ZeroDate();
    QDateTime LastUpdated = ZeroDate();
    double Price = 0; // a float would lose the cents of larger amounts
    long Quantity = 0;
    long Bids = 0;
    QString Comments;
};

class cWatchAuction : public AuctionFields {
public:
    long Category = 0;
    // Reads the row of item `sAuction`; without one only Auction is set. A column that does
    // not convert leaves its field as it was, and the others are still read.
    void Load(const QString& sAuction);
};

class cAuction : public AuctionFields {
public:
    QString Category;
    // As cWatchAuction::Load, but the first column that does not convert raises lw::Error.
    void Load(const QString& sAuction);
};

// Which kind of feedback a FeedBacks row records.
class cFeedback {
public:
    bool IsPositive = false;
    bool IsNeutral = false;
    bool IsNegative = false;
    bool IsNone = false;
    // Failures reach the caller.
    void Load(const QString& sAuction, const QString& sRecipient);
};

// Counts and sums about one site user.
class cEBayUser {
public:
    QString Name;
    long OpenAsBidder = 0;
    long ClosedAsBidder = 0;
    long OpenAsSeller = 0;
    long ClosedAsSeller = 0;
    long PositiveFeedBacks = 0;
    long NeutralFeedBacks = 0;
    long NegativeFeedBacks = 0;
    double Debt = 0;
    double Paid = 0;
    // Failures reach the caller.
    void Load(const QString& sUser);
};

} // namespace LWEditManager
