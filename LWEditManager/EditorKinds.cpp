#include "LWEditManager/EditorKinds.h"

#include <vector>

namespace LWEditManager {

const std::vector<EditorKind>& EditorKinds() {
    static const std::vector<EditorKind> kinds{
        {"BidderAuction", "frmBidderAucsEdit", "Auctions", {"Auc_Item"}},
        {"BidderTransaction", "frmBidderTransactions", "BidderTransactions", {"BTrn_Auction", "BTrn_Bidder"}},
        {"BidHistory", "frmBidHistory", "BidHistory", {"ABid_Auction", "ABid_Bidder", "ABid_Price"}},
        {"BlackList", "frmBlackList", "BlackList", {"Blk_Index"}},
        {"Cancellation", "frmCancellations", "Cancellations", {"BidC_Index"}},
        {"eBayUser", "frmeBayUsers", "eBayUsers", {"Bid_UserName"}},
        {"eMailMessage", "frmMailMessages", "eMailMessages", {"Mes_Index"}},
        {"FeedBackMessage", "frmFeedBacks", "FeedBacks", {"FBk_Auction", "FBk_Recipient"}},
        {"Relisting", "frmRelistings", "Relistings", {"Rel_Index"}},
        {"SellerAuction", "frmSellerAucsEdit", "Auctions", {"Auc_Item"}},
        {"SellerTransaction", "frmSellerTransactions", "SellerTransactions", {"STrn_Auction", "STrn_HighBidder"}},
        {"Snipe", "frmSnipeEdit", "Snipes", {"Sni_Auction", "Sni_Bidder"}},
        {"User", "frmUsersEdit", "Users", {"Usr_UserName"}},
        {"TaxRate", "frmTaxEdit", "TaxRates", {"TxR_State"}},
        {"WatchAuction", "frmWatchAucEdit", "WatchAuctions", {"WAuc_Item"}},
        {"InventoryItem", "frmInventoryEdit", "Inventory", {"Inv_Index"}},
    };
    return kinds;
}

std::optional<EditorKind> FindEditorKind(const QString& kind) {
    for (const auto& k : EditorKinds())
        if (k.kind == kind)
            return k;
    return std::nullopt;
}

QString NoEditorText() {
    return QStringLiteral("Editing this type of record is not currently supported.  You must edit this data directly "
                          "from the database using Microsoft Access or another program capable of viewing *.mdb "
                          "relational databases.");
}

} // namespace LWEditManager
