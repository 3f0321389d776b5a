/*
 * Holds the default tree of the record viewer and the grids shown in its views, as two constant
 * tables handed out read-only. Each node gives its parent key, its own key, a heading, an image
 * and a tag. Fourteen nodes hang under "Main", and the sixteen tagged "TABLE::" are views. Each
 * grid gives the view key it belongs to, a tab heading, the SQL it runs and a record kind. That
 * record kind matches a ViewTable name, whose interface query is the view the SQL reads, as
 * "SellerAuction" goes with ISellerAuctions. Every view node has at least one grid.
 */
#include "LWDataManager/ViewListDefaults.h"

namespace LWDataManager::defaults {

namespace {
// Every node comes after its parent: the record viewer builds the tree in list order.
constexpr RecordNode kRecordNodes[] = {
    {"Main", "AUCTIONWINDOW", "Auction Window", "auctions", "OTHER:AuctionWindow"},
    {"Main", "SALEAUCS", "Auctions Selling", "folder", "FOLDER::"},
    {"Main", "BIDDINGAUCS", "Auctions Bidding", "folder", "FOLDER::"},
    {"Main", "WATCHAUCS", "Auctions Watching", "folder", "FOLDER::"},
    {"Main", "SNIPES", "Snipes", "folder", "FOLDER::"},
    {"Main", "USERS", "Lotwise Users", "folder", "FOLDER::"},
    {"Main", "EBAYUSERS", "eBay Users", "folder", "FOLDER::"},
    {"Main", "EMAILMESSAGES", "eMail Messages", "folder", "FOLDER::"},
    {"Main", "FEEDBACKS", "Feedback Messages", "folder", "FOLDER::"},
    {"Main", "INVENTORY", "Inventory Items", "folder", "FOLDER::"},
    {"Main", "EVENTS", "Event Logs", "folder", "FOLDER::"},
    {"Main", "CANCELS", "Cancellations", "folder", "FOLDER::"},
    {"Main", "RELISTINGS", "Relistings", "folder", "FOLDER::"},
    {"Main", "MISC", "Misc", "folder", "FOLDER::"},
    {"SALEAUCS", "SALEAUCSFORSALE", "Auctions For Sale", "view", "TABLE::"},
    {"SALEAUCS", "SALEAUCSTRANS", "Sale Transactions", "view", "TABLE::"},
    {"EBAYUSERS", "EBAYUSERSBLACKLIST", "Blacklisted Bidders", "view", "TABLE::"},
    {"EBAYUSERS", "EBAYUSERSALL", "All eBay Users", "view", "TABLE::"},
    {"FEEDBACKS", "FEEDBACKSALL", "Feedback Messages", "view", "TABLE::"},
    {"INVENTORY", "INVENTORYALL", "Inventory Items", "view", "TABLE::"},
    {"EVENTS", "EVENTSALL", "All Event Logs", "view", "TABLE::"},
    {"MISC", "MISCTAX", "Tax Rates", "view", "TABLE::"},
    {"WATCHAUCS", "WATCHAUCSALL", "All Watch Auctions", "view", "TABLE::"},
    {"SNIPES", "SNIPESALL", "Snipes", "view", "TABLE::"},
    {"USERS", "USERSALL", "User Accounts", "view", "TABLE::"},
    {"BIDDINGAUCS", "BIDDINGAUCSAUCTIONS", "Bidding Auctions", "view", "TABLE::"},
    {"BIDDINGAUCS", "BIDDINGAUCSTRANS", "Purchase Transactions", "view", "TABLE::"},
    {"CANCELS", "CANCELSALL", "Cancellations", "view", "TABLE::"},
    {"RELISTINGS", "RELISTINGSALL", "All Relisted Auctions", "view", "TABLE::"},
    {"EMAILMESSAGES", "EMAILMESSAGESALL", "All eMail Messages", "view", "TABLE::"},
};

// A view's tabs follow list order, so a view's grids need not stand together (the feedback
// and snipe views gain their status grids further down). '*EBAYTIME*' is replaced by the
// site time as 'YYYY-MM-DD HH:MM:SS', which compares as text with the stored end times.
constexpr RecordGrid kRecordGrids[] = {
    {"SALEAUCSFORSALE", "All Auctions", "SELECT * FROM [ISellerAuctions]", "SellerAuction"},
    {"SALEAUCSFORSALE", "Open Auctions", "SELECT * From ISellerAuctions WHERE Auc_EndTime > '*EBAYTIME*'", "SellerAuction"},
    {"SALEAUCSFORSALE", "Closed Auctions", "SELECT * From ISellerAuctions WHERE Auc_EndTime < '*EBAYTIME*'", "SellerAuction"},
    {"SALEAUCSTRANS", "All Sales", "SELECT * FROM [ISellerTransactions]", "SellerTransaction"},
    {"SALEAUCSTRANS", "Open Sales", "SELECT * From ISellerTransactions WHERE STrn_DatePaid Is Null", "SellerTransaction"},
    {"SALEAUCSTRANS", "Closed Sales", "SELECT * From ISellerTransactions WHERE STrn_DatePaid Is Not Null", "SellerTransaction"},
    {"EBAYUSERSBLACKLIST", "Blacklisted Bidders", "SELECT * FROM [IBlackList]", "BlackList"},
    {"EBAYUSERSALL", "All Known Users", "SELECT * FROM [IEBayUsers]", "eBayUser"},
    {"EBAYUSERSALL", "Prior Bidders", "SELECT * FROM IEBayUsers INNER JOIN SellerTransactions ON IEBayUsers.Bid_UserName = SellerTransactions.STrn_HighBidder", "eBayUser"},
    {"EBAYUSERSALL", "Prior Sellers", "SELECT IEBayUsers.* FROM (Auctions INNER JOIN BidderTransactions ON Auctions.Auc_Item = BidderTransactions.BTrn_Auction) INNER JOIN IEBayUsers ON Auctions.Auc_Seller = IEBayUsers.Bid_UserName", "eBayUser"},
    {"FEEDBACKSALL", "All Messages", "SELECT * FROM [IFeedBacks]", "FeedBackMessage"},
    {"INVENTORYALL", "All Items", "SELECT * FROM [IInventoryItems]", "InventoryItem"},
    {"EVENTSALL", "All Logs", "SELECT * FROM [ILogEvents]", "LogEvent"},
    {"MISCTAX", "All Tax Rates", "SELECT * FROM [ITaxRates]", "TaxRate"},
    {"WATCHAUCSALL", "All Auctions", "SELECT * FROM [IWatchAuctions]", "WatchAuction"},
    {"WATCHAUCSALL", "Open Auctions", "SELECT * From [IWatchAuctions] WHERE IWatchAuctions.WAuc_EndTime > '*EBAYTIME*'", "WatchAuction"},
    {"WATCHAUCSALL", "Closed Auctions", "SELECT * From [IWatchAuctions] WHERE IWatchAuctions.WAuc_EndTime < '*EBAYTIME*'", "WatchAuction"},
    {"SNIPESALL", "All Snipes", "SELECT * FROM [Isnipes]", "Snipe"},
    {"SNIPESALL", "Open Auctions", "SELECT ISnipes.* From Isnipes WHERE ISnipes.WAuc_EndTime > '*EBAYTIME*'", "Snipe"},
    {"SNIPESALL", "Closed Auctions", "SELECT ISnipes.* From Isnipes WHERE ISnipes.WAuc_EndTime < '*EBAYTIME*'", "Snipe"},
    {"FEEDBACKSALL", "Need Confirmation", "SELECT * From [IFeedBacks] WHERE FBk_Status = 'Waiting Confirmation'", "FeedBackMessage"},
    {"FEEDBACKSALL", "Ready to Send", "SELECT * From [IFeedBacks] WHERE FBk_Status = 'Ready to Send'", "FeedBackMessage"},
    {"FEEDBACKSALL", "Success", "SELECT * From [IFeedBacks] WHERE FBk_Status = 'Successfully Sent'", "FeedBackMessage"},
    {"FEEDBACKSALL", "Error", "SELECT * From [IFeedBacks] WHERE FBk_Status = 'Error Sending'", "FeedBackMessage"},
    {"SNIPESALL", "Watching", "SELECT * From [Isnipes] WHERE Sni_Status = 'WATCHING'", "Snipe"},
    {"SNIPESALL", "Success", "SELECT * From [Isnipes] WHERE Sni_Status = 'SUCCESSFULLY SENT'", "Snipe"},
    {"SNIPESALL", "Error", "SELECT * From [Isnipes] WHERE Sni_Status = 'ERROR SENDING'", "Snipe"},
    {"USERSALL", "All Users", "SELECT * FROM [Iusers]", "User"},
    {"BIDDINGAUCSAUCTIONS", "All Auctions", "SELECT * FROM [IBidderAuctions]", "BidderAuction"},
    {"BIDDINGAUCSTRANS", "All Transactions", "SELECT * FROM [IBidderTransactions]", "BidderTransaction"},
    {"BIDDINGAUCSTRANS", "Open Transactions", "SELECT * From IBidderTransactions WHERE BTrn_DateReceived Is Null", "BidderTransaction"},
    {"BIDDINGAUCSTRANS", "Closed Transactions", "SELECT * From IBidderTransactions WHERE BTrn_DateReceived Is Not Null", "BidderTransaction"},
    {"RELISTINGSALL", "All Relistings", "SELECT * FROM [Irelistings]", "Relisting"},
    {"RELISTINGSALL", "Need Confirmation", "SELECT * From [Irelistings] WHERE Rel_Status = 'Waiting Confirmation'", "Relisting"},
    {"RELISTINGSALL", "Ready to Send", "SELECT * From [Irelistings] WHERE Rel_Status = 'Ready to Execute'", "Relisting"},
    {"RELISTINGSALL", "Success", "SELECT * From [Irelistings] WHERE Rel_Status = 'Successfully Executed'", "Relisting"},
    {"RELISTINGSALL", "Error", "SELECT * From [Irelistings] WHERE Rel_Status = 'Error Executing'", "Relisting"},
    {"CANCELSALL", "All Cancellations", "SELECT * FROM [Icancellations]", "Cancellation"},
    {"CANCELSALL", "Need Confirmation", "SELECT * From [Icancellations] WHERE BidC_Status='Waiting Confirmation'", "Cancellation"},
    {"CANCELSALL", "Ready to Send", "SELECT * From [Icancellations] WHERE BidC_Status='Ready to Send'", "Cancellation"},
    {"CANCELSALL", "Success", "SELECT * From [Icancellations] WHERE BidC_Status='Successfully Executed'", "Cancellation"},
    {"CANCELSALL", "Error", "SELECT * From [Icancellations] WHERE BidC_Status='Error Executing'", "Cancellation"},
    {"EMAILMESSAGESALL", "All eMails", "SELECT * From [IEMailMessages]", "eMailMessage"},
    {"EMAILMESSAGESALL", "To Confirm", "SELECT * From [IEMailMessages] WHERE Mes_Status='WAITING CONFIRMATION'", "eMailMessage"},
    {"EMAILMESSAGESALL", "Ready to Send", "SELECT * From [IEMailMessages] WHERE Mes_Status='READY TO SEND'", "eMailMessage"},
    {"EMAILMESSAGESALL", "Sent", "SELECT * From [IEMailMessages] WHERE Mes_Status='SUCCESSFULLY SENT'", "eMailMessage"},
    {"EMAILMESSAGESALL", "Error Sending", "SELECT * From [IEMailMessages] WHERE Mes_Status='ERROR SENDING'", "eMailMessage"},
};
} // namespace

// Returns the 30 nodes over static storage, so the span stays valid for the whole program and
// keeps the row order. Keys are unique across the table. Each parent key is either "Main" or a key
// on an earlier row.
std::span<const RecordNode> recordNodes() { return kRecordNodes; }
// Returns the 47 grids in list order, also over static storage. SNIPESALL, for example, gets All
// Snipes, Open Auctions and Closed Auctions from one block and Watching, Success and Error from a
// later one, six tabs in all. Status texts are compared with =, which SQLite does case-sensitively
// unless a column sets another collation, so each must match the stored status exactly. The eMail
// grids use upper case and the feedback grids mixed case. Table names such as Isnipes and ISnipes
// differ only in case, which SQLite identifiers ignore.
std::span<const RecordGrid> recordGrids() { return kRecordGrids; }

} // namespace LWDataManager::defaults
