/*
 * Supplies the default rows of the view-table list, one per record kind, each with its name,
 * heading and the interface query its grids read. The 19 query names match those that
 * InterfaceQueries builds.
 */
#include "LWDataManager/ViewListDefaults.h"

namespace LWDataManager::defaults {

namespace {
// Added in this order; it is alphabetical regardless of case, the order of the sorted list.
constexpr ViewTable kViewTables[] = {
    {"BidderAuction", "Bidder Auctions", "IBidderAuctions", 1, false},
    {"BidderTransaction", "Bidder Transactions", "IBidderTransactions", 1, false},
    {"BidHistory", "Auction Bid History", "IBidHistory", 1, false},
    {"BlackList", "Blacklisted Bidders", "IBlackList", 1, false},
    {"Cancellation", "Bid Cancellations", "ICancellations", 1, false},
    {"Category", "Categories", "ICategories", 1, false},
    {"eBayUser", "eBay Users", "IEBayUsers", 1, false},
    {"eMailMessage", "eMail Messages", "IEMailMessages", 1, false},
    {"eMailTemplate", "eMail Templates", "IEMailTemplates", 1, false},
    {"FeedBackMessage", "FeedBack Messages", "IFeedBacks", 1, false},
    {"InventoryItem", "Inventory Items", "IInventoryItems", 1, false},
    {"LogEvent", "Log Events", "ILogEvents", 1, false},
    {"Relisting", "Relistings", "IRelistings", 1, false},
    {"SellerAuction", "Seller Auctions", "ISellerAuctions", 1, true},
    {"SellerTransaction", "Seller Transactions", "ISellerTransactions", 1, false},
    {"Snipe", "Snipes", "ISnipes", 1, false},
    {"TaxRate", "Tax Rates", "ITaxRates", 1, false},
    {"User", "Users", "IUsers", 1, false},
    {"WatchAuction", "Watch Auctions", "IWatchAuctions", 1, false},
};
} // namespace

// Returns the 19 entries over static storage. Only SellerAuction sets the final flag. Every record
// kind named by the default grids appears here, while BidHistory, Category and eMailTemplate have
// no default grid.
std::span<const ViewTable> viewTables() { return kViewTables; }

} // namespace LWDataManager::defaults
