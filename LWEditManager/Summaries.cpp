/*
 * Loads read-only summaries through the edit manager's connection: one row of WatchAuctions or
 * Auctions, the kind of one feedback, and a site user's counts and money sums. Both auction
 * loaders share readAuction, which reads the same eleven fields by column prefix. A wrapper passed
 * in by the caller decides whether a failed conversion is swallowed or thrown. Each Load binds its
 * keys as query parameters. A missing auction row sets only Auction, and a missing feedback row
 * sets IsNone.
 */
#include "LWEditManager/Summaries.h"

#include "LWEditManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <cmath>
#include <functional>

namespace LWEditManager {

// Midnight UTC on 30 December 1899, the day OLE automation dates count from, so an unread date
// field holds a recognisable zero.
QDateTime ZeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

namespace {

// The error number a column that does not convert is raised with.
constexpr long kTypeMismatch = 13;

lw::Error mismatch(const QString& column) {
    return lw::Error(kTypeMismatch, QStringLiteral("Type mismatch in column %1.").arg(column),
                     QStringLiteral("LWEditManager"));
}

// Reads the value through its trimmed text, so a number kept as text converts too: " 12.5 " gives
// 12.5, while Null, "" or "12,5" throws the mismatch error.
double numberOf(const QVariant& v, const QString& column) {
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (v.isNull() || !ok)
        throw mismatch(column);
    return d;
}

// Reads the auction row's columns (prefix "WAuc_" or "Auc_") in the fields' order; `each`
// runs one field's read and decides what a failure does.
void readAuction(AuctionFields& f, lw::ado::Recordset& rs, const QString& prefix, const QString& bidderColumn,
                 const std::function<void(const std::function<void()>&)>& each) {
    // With prefix "Auc_", col("Price") names Auc_Price.
    auto col = [&](const char* name) { return prefix + QLatin1String(name); };
    auto text = [&](const QString& c) { return rs.Collect(c).toString(); };
    // A Null date leaves the field as it was, which is the zero date on a fresh object.
    auto date = [&](QDateTime& field, const QString& c) {
        const QVariant v = rs.Collect(c);
        if (!v.isNull())
            field = v.toDateTime();
    };
    each([&] { f.Auction = text(col("Item")); });
    each([&] { f.Description = text(col("Description")); });
    each([&] { f.Seller = text(col("Seller")); });
    // The bidder column does not follow the prefix pattern, so the caller passes its full name.
    each([&] { f.Bidder = text(bidderColumn); });
    each([&] { date(f.StartDate, col("StartDate")); });
    each([&] { date(f.EndTime, col("EndTime")); });
    each([&] { date(f.LastUpdated, col("LastUpdate")); });
    each([&] { f.Price = numberOf(rs.Collect(col("Price")), col("Price")); });
    // Rounded half away from zero: a stored 2.5 gives 3.
    each([&] { f.Quantity = std::lround(numberOf(rs.Collect(col("Quantity")), col("Quantity"))); });
    each([&] { f.Bids = std::lround(numberOf(rs.Collect(col("Bids")), col("Bids"))); });
    each([&] { f.Comments = text(col("Comments")); });
}

lw::ado::RecordsetPtr selectRow(const QString& sql, const QVariantList& params) {
    return mMain::RequireConnection()->Execute(sql, params);
}

} // namespace

void cWatchAuction::Load(const QString& sAuction) {
    auto rs = selectRow(QStringLiteral("SELECT * FROM WatchAuctions WHERE WAuc_Item = ?"), {sAuction});
    // No row: only the key is set, and every other field keeps its earlier value.
    if (rs->Eof()) {
        Auction = sAuction;
        return;
    }
    // Catches only lw::Error, so a failed field keeps its value and the following reads still run;
    // other exceptions propagate.
    auto tolerant = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const lw::Error&) {
        }
    };
    readAuction(*this, *rs, QStringLiteral("WAuc_"), QStringLiteral("WAuc_HighBidder"), tolerant);
    // Here Category is numeric and read as tolerantly as the shared fields.
    tolerant([&] { Category = std::lround(numberOf(rs->Collect(QStringLiteral("WAuc_Category")), "WAuc_Category")); });
}

void cAuction::Load(const QString& sAuction) {
    auto rs = selectRow(QStringLiteral("SELECT * FROM Auctions WHERE Auc_Item = ?"), {sAuction});
    if (rs->Eof()) {
        Auction = sAuction;
        return;
    }
    // Runs each read directly: the first mismatch propagates, and the fields after it stay unread.
    readAuction(*this, *rs, QStringLiteral("Auc_"), QStringLiteral("Auc_Bidder"),
                [](const std::function<void()>& read) { read(); });
    // Category is kept as text, with no conversion that could fail.
    Category = rs->Collect(QStringLiteral("Auc_Category")).toString();
}

void cFeedback::Load(const QString& sAuction, const QString& sRecipient) {
    auto rs = selectRow(QStringLiteral("SELECT FBk_FeedBackType FROM FeedBacks WHERE FBk_Auction = ? AND "
                                       "FBk_Recipient = ?"),
                        {sAuction, sRecipient});
    // Clears all four flags first, so a reused object never keeps an earlier kind.
    IsPositive = IsNeutral = IsNegative = IsNone = false;
    if (rs->Eof()) {
        IsNone = true;
        return;
    }
    // Compared upper-cased, so "positive" counts as positive; an unknown type leaves all four
    // flags false, IsNone included.
    const QString type = rs->Collect(0).toString().toUpper();
    if (type == QLatin1String("POSITIVE"))
        IsPositive = true;
    else if (type == QLatin1String("NEUTRAL"))
        IsNeutral = true;
    else if (type == QLatin1String("NEGATIVE"))
        IsNegative = true;
}

void cEBayUser::Load(const QString& sUser) {
    // Counts and sums in the fields' order; every query has the user as its one parameter.
    static const char* const queries[] = {
        "SELECT COUNT(*) FROM SellerTransactions WHERE STrn_HighBidder = ? AND STrn_DatePaid IS NULL",
        "SELECT COUNT(*) FROM SellerTransactions WHERE STrn_HighBidder = ? AND STrn_DatePaid IS NOT NULL",
        "SELECT COUNT(*) FROM BidderTransactions INNER JOIN Auctions ON Auc_Item = BTrn_Auction "
        "WHERE Auc_Seller = ? AND BTrn_DatePaid IS NULL",
        "SELECT COUNT(*) FROM BidderTransactions INNER JOIN Auctions ON Auc_Item = BTrn_Auction "
        "WHERE Auc_Seller = ? AND BTrn_DatePaid IS NOT NULL",
        "SELECT COUNT(*) FROM FeedBacks WHERE FBk_Recipient = ? AND UPPER(FBk_FeedBackType) = 'POSITIVE'",
        "SELECT COUNT(*) FROM FeedBacks WHERE FBk_Recipient = ? AND UPPER(FBk_FeedBackType) = 'NEUTRAL'",
        "SELECT COUNT(*) FROM FeedBacks WHERE FBk_Recipient = ? AND UPPER(FBk_FeedBackType) = 'NEGATIVE'",
        "SELECT SUM(Auc_Price * Auc_Quantity + STrn_SalesTax + STrn_OtherCost) FROM SellerTransactions "
        "INNER JOIN Auctions ON Auc_Item = STrn_Auction WHERE STrn_HighBidder = ? AND STrn_DatePaid IS NULL",
        "SELECT SUM(Auc_Price * Auc_Quantity + STrn_SalesTax + STrn_OtherCost) FROM SellerTransactions "
        "INNER JOIN Auctions ON Auc_Item = STrn_Auction WHERE STrn_HighBidder = ? AND STrn_DatePaid IS NOT NULL",
    };
    // Zero stays where a query gives no row or NULL, as a SUM over no rows does.
    double values[9] = {};
    auto connection = mMain::RequireConnection();
    for (int i = 0; i < 9; ++i) {
        auto rs = connection->Execute(QString::fromLatin1(queries[i]), {sUser});
        if (!rs->Eof() && !rs->Collect(0).isNull())
            values[i] = rs->Collect(0).toDouble();
    }
    Name = sUser;
    // The first seven results are counts, rounded to whole numbers; values[7] and values[8] are
    // the unpaid and paid sums.
    long* counts[] = {&OpenAsBidder,      &ClosedAsBidder,   &OpenAsSeller,     &ClosedAsSeller,
                      &PositiveFeedBacks, &NeutralFeedBacks, &NegativeFeedBacks};
    for (int i = 0; i < 7; ++i)
        *counts[i] = std::lround(values[i]);
    Debt = values[7];
    Paid = values[8];
}

} // namespace LWEditManager
