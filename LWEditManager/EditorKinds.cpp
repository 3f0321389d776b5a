/*
 * Holds the fixed list of record kinds that have an editor, and finds a kind in it by its kind
 * name or its form name. The list is built once, on the first call. Both lookups walk it in order
 * and answer a copy of the first match, so an entry repeating an earlier name could never be
 * found. BidderAuction and SellerAuction share keyTable Auctions and key Auc_Item but differ in
 * baseSql: the first joins Users, the second SellerAuctions.
 */
#include "LWEditManager/EditorKinds.h"

#include <vector>

namespace LWEditManager {

const std::vector<EditorKind>& EditorKinds() {
    // A function-local static, so the list is made on first use and the returned reference stays
    // valid to program end. In every entry keyNames has one word per key column, in the same
    // order: for Snipe, Sni_Auction is "auction" and Sni_Bidder "account".
    static const std::vector<EditorKind> kinds{
        {"BidderAuction",
         "frmBidderAucsEdit",
         "Auctions",
         {"Auc_Item"},
         "SELECT Auctions.* FROM Auctions INNER JOIN Users ON Auctions.Auc_Bidder = Users.Usr_UserName",
         "auction",
         {"auction"}},
        {"BidderTransaction",
         "frmBidderTransactions",
         "BidderTransactions",
         {"BTrn_Auction", "BTrn_Bidder"},
         "SELECT BidderTransactions.* FROM BidderTransactions",
         "purchase",
         {"auction", "account"}},
        {"BidHistory",
         "frmBidHistory",
         "BidHistory",
         {"ABid_Auction", "ABid_Bidder", "ABid_Price"},
         "SELECT BidHistory.* FROM BidHistory",
         "bid",
         {"auction", "bidder", "price"}},
        {"BlackList",
         "frmBlackList",
         "BlackList",
         {"Blk_Index"},
         "SELECT * FROM BlackList",
         "blacklisted bidder",
         {"entry number"}},
        {"Cancellation",
         "frmCancellations",
         "Cancellations",
         {"BidC_Index"},
         "SELECT Cancellations.* FROM Cancellations",
         "cancellation",
         {"number"}},
        {"eBayUser",
         "frmeBayUsers",
         "eBayUsers",
         {"Bid_UserName"},
         "SELECT * FROM eBayUsers",
         "eBay user",
         {"user name"}},
        {"eMailMessage",
         "frmMailMessages",
         "eMailMessages",
         {"Mes_Index"},
         "SELECT * FROM eMailMessages",
         "e-mail message",
         {"number"}},
        {"FeedBackMessage",
         "frmFeedBacks",
         "FeedBacks",
         {"FBk_Auction", "FBk_Recipient"},
         "SELECT FeedBacks.* FROM FeedBacks",
         "feedback message",
         {"auction", "recipient"}},
        {"Relisting",
         "frmRelistings",
         "Relistings",
         {"Rel_Index"},
         "SELECT Relistings.* FROM Relistings",
         "relisting",
         {"number"}},
        {"SellerAuction",
         "frmSellerAucsEdit",
         "Auctions",
         {"Auc_Item"},
         "SELECT Auctions.*, SellerAuctions.* FROM Auctions INNER JOIN SellerAuctions ON "
         "Auctions.Auc_Item = SellerAuctions.SAuc_Item",
         "auction",
         {"auction"}},
        {"SellerTransaction",
         "frmSellerTransactions",
         "SellerTransactions",
         {"STrn_Auction", "STrn_HighBidder"},
         "SELECT SellerTransactions.* FROM SellerTransactions",
         "sale",
         {"auction", "high bidder"}},
        {"Snipe",
         "frmSnipeEdit",
         "Snipes",
         {"Sni_Auction", "Sni_Bidder"},
         "SELECT Snipes.* FROM Snipes",
         "snipe",
         {"auction", "account"}},
        {"User", "frmUsersEdit", "Users", {"Usr_UserName"}, "SELECT * FROM Users", "account", {"user name"}},
        {"TaxRate", "frmTaxEdit", "TaxRates", {"TxR_State"}, "SELECT * FROM TaxRates", "tax rate", {"state"}},
        {"WatchAuction",
         "frmWatchAucEdit",
         "WatchAuctions",
         {"WAuc_Item"},
         "SELECT WatchAuctions.* FROM WatchAuctions",
         "watched auction",
         {"auction"}},
        {"InventoryItem",
         "frmInventoryEdit",
         "Inventory",
         {"Inv_Index"},
         "SELECT Inventory.* FROM Inventory",
         "inventory item",
         {"inventory number"}},
    };
    return kinds;
}

// QString equality, so "snipe" does not find "Snipe".
std::optional<EditorKind> FindEditorKind(const QString& kind) {
    for (const auto& k : EditorKinds())
        if (k.kind == kind)
            return k;
    return std::nullopt;
}

// Same walk as FindEditorKind, on the form name.
std::optional<EditorKind> KindOfForm(const QString& form) {
    for (const auto& k : EditorKinds())
        if (k.form == form)
            return k;
    return std::nullopt;
}

// A plain text search, so only a JOIN or WHERE with a blank on each side counts. Of the sixteen
// entries only BidderAuction and SellerAuction contain one, so they alone answer false. "SELECT *
// FROM Users" has neither and answers true.
bool ListIsWholeTable(const EditorKind& kind) {
    return !kind.baseSql.contains(QLatin1String(" JOIN "), Qt::CaseInsensitive) &&
           !kind.baseSql.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
}

// Only the text that goes with kNoEditorError.
QString NoEditorText() {
    return QStringLiteral("Editing this type of record is not currently supported.  You must edit this data directly "
                          "from the database using Microsoft Access or another program capable of viewing *.mdb "
                          "relational databases.");
}

} // namespace LWEditManager
