/*
 * Builds, once, the SQL text of the 19 stored views that the data grids read, each a SELECT over
 * one base table or a join of several. Where a view shows money, the column goes through moneyText
 * and appears twice: as two-decimal text under a REPLACE_ alias early in the list, and raw after a
 * constant 'BLANK' column at the end. The result is cached in a function-local static and handed
 * out by reference in the order listed. Its names are the interface query names that the
 * view-table list refers to.
 */
#include "LWDataManager/InterfaceQueries.h"

#include "platform/ado/JetSql.h"

namespace LWDataManager {

// Returns SQL text, not a value. The column expression, which may be table-qualified such as
// "Auctions.Auc_Price", is handed to formatDecimalsSql with 2 decimals, and callers splice the
// result into a SELECT list.
QString moneyText(const QString& column) {
    // Jet's Format(x, "#.00") in SQLite's built-ins, as the data layer writes it for stored queries.
    return lw::ado::formatDecimalsSql(column, 2);
}

namespace {

// Outer joins are written as LEFT JOINs so that SQLite tools older than 3.39 read the views.
std::vector<InterfaceQuery> build() {
    // Builds one SELECT item: the formatted money text of `column`, named by `alias`. For example,
    // m("BlackList.Blk_MaxBid", "REPLACE_Blk_MaxBid") gives the formatter's expression followed by
    // " AS REPLACE_Blk_MaxBid". Every alias used is REPLACE_ plus the raw column's own name, and
    // that raw column appears again, unformatted, later in the same SELECT.
    const auto m = [](const char* column, const char* alias) {
        // The names are ASCII literals, so reading them as Latin-1 gives the same text; operator+
        // joins the pieces into one QString.
        return moneyText(QLatin1String(column)) + QStringLiteral(" AS ") + QLatin1String(alias);
    };
    // Positions count from the start of each SELECT list, and the view-column list refers to them,
    // so inserting, removing or reordering an item shifts every later column of that view. The ''
    // AS Expr1 and 'BLANK' AS BLANK items are constant columns that take up positions like any
    // other. INNER JOIN keeps only rows matched on both sides, while LEFT JOIN keeps the left row
    // with Null in the right's columns. So an ISellerAuctions auction with no category still
    // appears with Cat_Name Null, but one whose seller is not in Users does not appear.
    return {
        {QStringLiteral("IBidderAuctions"),
         QStringLiteral("SELECT Auctions.Auc_Item, Auctions.Auc_Description, ") +
             m("Auctions.Auc_Price", "REPLACE_Auc_Price") +
             QStringLiteral(", Auctions.Auc_Quantity, Auctions.Auc_Bids, Auctions.Auc_Bidder, Auctions.Auc_Seller, "
                            "Auctions.Auc_EndTime, '' AS Expr1, Auctions.Auc_LastUpdate, Auctions.Auc_Comments, "
                            "Categories.Cat_Name, 'BLANK' AS BLANK, Auctions.Auc_Price "
                            "FROM Categories INNER JOIN Auctions ON Categories.Cat_Index = Auctions.Auc_Category "
                            "INNER JOIN BidderTransactions ON Auctions.Auc_Item = BidderTransactions.BTrn_Auction")},
        {QStringLiteral("IBidderTransactions"),
         QStringLiteral("SELECT BidderTransactions.BTrn_Auction, Auctions.Auc_Description, Auctions.Auc_EndTime, "
                        "BidderTransactions.BTrn_Bidder, ") +
             m("Auctions.Auc_Price", "REPLACE_Auc_Price") +
             QStringLiteral(
                 ", BidderTransactions.BTrn_Quantity, BidderTransactions.BTrn_Shipping, "
                 "BidderTransactions.BTrn_SalesTax, BidderTransactions.BTrn_DatePaid, "
                 "BidderTransactions.BTrn_DateReceived, BidderTransactions.BTrn_PaymentType, "
                 "BidderTransactions.BTrn_PaymentID, 'BLANK' AS BLANK, Auctions.Auc_Price "
                 "FROM Auctions INNER JOIN BidderTransactions ON Auctions.Auc_Item = BidderTransactions.BTrn_Auction")},
        {QStringLiteral("IBidHistory"),
         QStringLiteral("SELECT BidHistory.ABid_Auction, Auctions.Auc_Description, BidHistory.ABid_Bidder, ") +
             m("BidHistory.ABid_Price", "REPLACE_ABid_Price") +
             QStringLiteral(
                 ", BidHistory.ABid_Quantity, BidHistory.ABid_BidDate, 'BLANK' AS BLANK, BidHistory.ABid_Price "
                 "FROM Auctions INNER JOIN BidHistory ON Auctions.Auc_Item = BidHistory.ABid_Auction")},
        {QStringLiteral("IBlackList"),
         QStringLiteral("SELECT BlackList.Blk_UserName, ") + m("BlackList.Blk_MaxBid", "REPLACE_Blk_MaxBid") +
             QStringLiteral(", BlackList.Blk_Notes, 'BLANK' AS BLANK, BlackList.Blk_MaxBid FROM BlackList")},
        {QStringLiteral("ICancellations"),
         QStringLiteral("SELECT Cancellations.BidC_Auction, Auctions.Auc_Description, ") +
             m("Auctions.Auc_Price", "REPLACE_Auc_Price") +
             QStringLiteral(
                 ", Auctions.Auc_EndTime, '' AS Expr1, Cancellations.BidC_Bidder, Cancellations.BidC_Purpose, "
                 "Cancellations.BidC_Status, Cancellations.BidC_CancelDate, 'BLANK' AS BLANK, Auctions.Auc_Price "
                 "FROM Auctions INNER JOIN Cancellations ON Auctions.Auc_Item = Cancellations.BidC_Auction")},
        // Cat_Index comes first so that the category view columns meet the fields they name.
        {QStringLiteral("ICategories"),
         QStringLiteral("SELECT Categories.Cat_Index, Categories.Cat_Name, Categories.Cat_SellerCategory, "
                        "Categories.Cat_BidderCategory, Categories.Cat_WatchCategory FROM Categories")},
        {QStringLiteral("IEBayUsers"),
         QStringLiteral(
             "SELECT eBayUsers.Bid_UserName, eBayUsers.Bid_FeedBackRating, eBayUsers.Bid_eMailAddress, "
             "eBayUsers.Bid_FirstName, eBayUsers.Bid_LastName, eBayUsers.Bid_Address, eBayUsers.Bid_City, "
             "eBayUsers.Bid_State, eBayUsers.Bid_Zip, eBayUsers.Bid_Country, eBayUsers.Bid_Phone FROM eBayUsers")},
        {QStringLiteral("IFeedBacks"),
         QStringLiteral("SELECT FeedBacks.FBk_Auction, Auctions.Auc_Description, FeedBacks.FBk_Sender, "
                        "FeedBacks.FBk_Recipient, FeedBacks.FBk_FeedBackText, FeedBacks.FBk_FeedBackType, "
                        "FeedBacks.FBk_Status, FeedBacks.FBk_DateSent "
                        "FROM Auctions INNER JOIN FeedBacks ON Auctions.Auc_Item = FeedBacks.FBk_Auction")},
        {QStringLiteral("IInventoryItems"),
         QStringLiteral("SELECT Inventory.Inv_Index, Inventory.Inv_Description, Inventory.Inv_Quantity, "
                        "Inventory.Inv_OnHold, Inventory.Inv_OriginalCost, Inventory.Inv_ImageURL FROM Inventory")},
        {QStringLiteral("ILogEvents"),
         QStringLiteral("SELECT LogEvents.Evt_Index, LogEvents.Evt_Description, LogEvents.Evt_TimeExecuted, "
                        "LogEvents.Evt_AlertLevel FROM LogEvents")},
        {QStringLiteral("IRelistings"),
         QStringLiteral("SELECT Relistings.Rel_Index, Relistings.Rel_Auction, Auctions.Auc_Description, "
                        "Relistings.Rel_Status, Relistings.Rel_DateRelisted "
                        "FROM Auctions INNER JOIN Relistings ON Auctions.Auc_Item = Relistings.Rel_Auction")},
        {QStringLiteral("ISellerAuctions"),
         QStringLiteral("SELECT SellerAuctions.SAuc_Item, Auctions.Auc_Description, ") +
             m("Auctions.Auc_Price", "REPLACE_Auc_Price") +
             QStringLiteral(
                 ", Auctions.Auc_Quantity, Auctions.Auc_StartDate, Auctions.Auc_EndTime, '' AS Expr1, "
                 "Auctions.Auc_Bidder, Auctions.Auc_Seller, Inventory.Inv_Description, SellerAuctions.SAuc_Relist, "
                 "Auctions.Auc_LastUpdate, Auctions.Auc_Comments, Categories.Cat_Name, 'BLANK' AS BLANK, "
                 "Auctions.Auc_Price "
                 "FROM Auctions INNER JOIN Users ON Auctions.Auc_Seller = Users.Usr_UserName "
                 "LEFT JOIN Categories ON Categories.Cat_Index = Auctions.Auc_Category "
                 "INNER JOIN SellerAuctions ON Auctions.Auc_Item = SellerAuctions.SAuc_Item "
                 "LEFT JOIN Inventory ON Inventory.Inv_Index = SellerAuctions.SAuc_InventoryIndex")},
        {QStringLiteral("ISellerTransactions"),
         QStringLiteral("SELECT SellerTransactions.STrn_Auction, Auctions.Auc_Description, Auctions.Auc_EndTime, "
                        "Auctions.Auc_Seller, SellerTransactions.STrn_HighBidder, ") +
             m("Auctions.Auc_Price", "REPLACE_Auc_Price") +
             QStringLiteral(
                 ", SellerTransactions.STrn_Quantity, SellerTransactions.STrn_Shipping, "
                 "SellerTransactions.STrn_SalesTax, SellerTransactions.STrn_DatePaid, "
                 "SellerTransactions.STrn_DateSent, SellerTransactions.STrn_ShipmentCode, "
                 "SellerTransactions.STrn_PaymentType, 'BLANK' AS BLANK, Auctions.Auc_Price "
                 "FROM Auctions INNER JOIN SellerTransactions ON Auctions.Auc_Item = SellerTransactions.STrn_Auction")},
        {QStringLiteral("ISnipes"),
         QStringLiteral("SELECT Snipes.Sni_Auction, WatchAuctions.WAuc_Description, WatchAuctions.WAuc_EndTime, "
                        "'' AS Expr1, ") +
             m("WatchAuctions.WAuc_Price", "REPLACE_WAuc_Price") + QStringLiteral(", ") +
             m("Snipes.Sni_MaximumBid", "REPLACE_Sni_MaximumBid") +
             QStringLiteral(", Snipes.Sni_Quantity, WatchAuctions.WAuc_HighBidder, Snipes.Sni_Bidder, "
                            "Snipes.Sni_SnipeTime, Baskets.Bas_Name, Snipes.Sni_Status, Snipes.Sni_DateSubmitted, "
                            "'BLANK' AS BLANK, WatchAuctions.WAuc_Price, Snipes.Sni_MaximumBid "
                            "FROM Snipes LEFT JOIN Baskets ON Baskets.Bas_Index = Snipes.Sni_Basket "
                            "INNER JOIN WatchAuctions ON WatchAuctions.WAuc_Item = Snipes.Sni_Auction")},
        {QStringLiteral("ITaxRates"), QStringLiteral("SELECT TaxRates.TxR_State, TaxRates.TxR_SalesTax FROM TaxRates")},
        // The password stays out of every view.
        {QStringLiteral("IUsers"),
         QStringLiteral("SELECT Users.Usr_UserName, Users.Usr_NameForEmails, Users.Usr_FirstName, Users.Usr_LastName, "
                        "Users.Usr_eMailAddress, Users.Usr_EBayEMailAddress, Users.Usr_Address, Users.Usr_City, "
                        "Users.Usr_State, Users.Usr_Zip, Users.Usr_Country, Users.Usr_Phone FROM Users")},
        {QStringLiteral("IWatchAuctions"),
         QStringLiteral("SELECT WatchAuctions.WAuc_Item, WatchAuctions.WAuc_Description, ") +
             m("WatchAuctions.WAuc_Price", "REPLACE_WAuc_Price") +
             QStringLiteral(
                 ", WatchAuctions.WAuc_Quantity, WatchAuctions.WAuc_Bids, WatchAuctions.WAuc_StartDate, "
                 "WatchAuctions.WAuc_EndTime, '' AS Expr1, WatchAuctions.WAuc_HighBidder, "
                 "WatchAuctions.WAuc_Seller, Categories.Cat_Name, WatchAuctions.WAuc_Comments, "
                 "WatchAuctions.WAuc_LastUpdate, 'BLANK' AS BLANK, WatchAuctions.WAuc_Price "
                 "FROM WatchAuctions LEFT JOIN Categories ON Categories.Cat_Index = WatchAuctions.WAuc_Category")},
        {QStringLiteral("IEMailMessages"),
         QStringLiteral(
             "SELECT eMailMessages.Mes_Index, eMailTemplates.MTp_Name, eMailMessages.Mes_Sender, "
             "eMailMessages.Mes_Recipient, eMailMessages.Mes_Status, eMailMessages.Mes_LastSent, "
             "eMailMessages.Mes_TimesSent "
             "FROM eMailTemplates INNER JOIN eMailMessages ON eMailTemplates.MTp_Index = eMailMessages.Mes_Template")},
        // The view list names a template view for its record kind; it is the plain table.
        {QStringLiteral("IEMailTemplates"),
         QStringLiteral("SELECT eMailTemplates.MTp_Index, eMailTemplates.MTp_Name, eMailTemplates.MTp_Subject, "
                        "eMailTemplates.MTp_Body FROM eMailTemplates")},
    };
}

} // namespace

// Every call returns the same vector, by reference, valid for the rest of the program.
const std::vector<InterfaceQuery>& interfaceQueries() {
    // build() runs only on the first call. C++ guarantees this initialization happens once even
    // when several threads call in together.
    static const std::vector<InterfaceQuery> all = build();
    return all;
}

} // namespace LWDataManager
