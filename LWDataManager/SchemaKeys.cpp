// Primary keys, relationships and core rows, in the order the structure update makes them.
#include "LWDataManager/Schema.h"

namespace LWDataManager::schema {

// Each entry names a table and its key columns in key order, and CreateIndexes walks the list in
// this order. The function-local static is built on the first call and returned by reference for
// the rest of the run. MetaTable, which tables() builds, has no entry here.
const std::vector<PrimaryKey>& primaryKeys() {
    // Composite keys are unique only as a whole: BidHistory allows a bidder several rows on one
    // auction as long as each has a different ABid_Price.
    static const std::vector<PrimaryKey> all = {
        {"Auctions", {"Auc_Item"}},
        {"Baskets", {"Bas_Index"}},
        {"BidderTransactions", {"BTrn_Auction", "BTrn_Bidder"}},
        {"BidHistory", {"ABid_Auction", "ABid_Bidder", "ABid_Price"}},
        {"BlackList", {"Blk_Index"}},
        {"Cancellations", {"BidC_Index"}},
        {"Categories", {"Cat_Index"}},
        {"eBayUsers", {"Bid_UserName"}},
        {"eMailMessages", {"Mes_Index"}},
        {"eMailTemplates", {"MTp_Index"}},
        {"FeedBacks", {"FBk_Auction", "FBk_Recipient"}},
        {"Inventory", {"Inv_Index"}},
        {"LogEvents", {"Evt_Index"}},
        {"Processes", {"Prc_Key"}},
        {"Relistings", {"Rel_Index"}},
        {"SellerAuctions", {"SAuc_Item"}},
        {"SellerTransactions", {"STrn_Auction", "STrn_HighBidder"}},
        {"Snipes", {"Sni_Auction", "Sni_Bidder"}},
        {"TaxRates", {"TxR_State"}},
        {"Users", {"Usr_UserName"}},
        {"WatchAuctions", {"WAuc_Item"}},
        {"Listings", {"Lis_Index"}},
        {"ListingCategories", {"LisC_Index"}},
    };
    return all;
}

// Fields are the name, the table holding the foreign key and its column, the referenced table and
// column, and the cascade flag; CreateKeys adds them in this order. Each referenced column is the
// single-column primary key that primaryKeys() lists for its table.
const std::vector<Relationship>& relationships() {
    // Of the 28 entries, only AuctionsSellerAuctions sets cascade.
    static const std::vector<Relationship> all = {
        {"AuctionCategoriesAuctions", "Auctions", "Auc_Category", "Categories", "Cat_Index", false},
        {"AuctionsBidderTransactions", "BidderTransactions", "BTrn_Auction", "Auctions", "Auc_Item", false},
        {"AuctionseMailMessages", "eMailMessages", "Mes_Auction", "Auctions", "Auc_Item", false},
        {"UsersBidderTransactions", "BidderTransactions", "BTrn_Bidder", "Users", "Usr_UserName", false},
        {"eBayUsersBidHistory", "BidHistory", "ABid_Bidder", "eBayUsers", "Bid_UserName", false},
        {"eBayUsersBlackList", "BlackList", "Blk_UserName", "eBayUsers", "Bid_UserName", false},
        {"AuctionsBidCancellations", "Cancellations", "BidC_Auction", "Auctions", "Auc_Item", false},
        {"eBayUsersBidCancellations", "Cancellations", "BidC_Bidder", "eBayUsers", "Bid_UserName", false},
        {"TaxRateseBayUsers", "eBayUsers", "Bid_State", "TaxRates", "TxR_State", false},
        {"AuctionsFeedBacks", "FeedBacks", "FBk_Auction", "Auctions", "Auc_Item", false},
        {"eBayUsersFeedBacks", "FeedBacks", "FBk_Recipient", "eBayUsers", "Bid_UserName", false},
        {"UsersFeedBacks", "FeedBacks", "FBk_Sender", "Users", "Usr_UserName", false},
        {"AuctionsRelistings", "Relistings", "Rel_Auction", "Auctions", "Auc_Item", false},
        {"eBayUserseMailMessages", "eMailMessages", "Mes_Recipient", "eBayUsers", "Bid_UserName", false},
        {"eMailTemplateseMailMessages", "eMailMessages", "Mes_Template", "eMailTemplates", "MTp_Index", false},
        {"UserseMailMessages", "eMailMessages", "Mes_Sender", "Users", "Usr_UserName", false},
        {"AuctionsSellerAuctions", "SellerAuctions", "SAuc_Item", "Auctions", "Auc_Item", true},
        {"InventorySellerAuctions", "SellerAuctions", "SAuc_InventoryIndex", "Inventory", "Inv_Index", false},
        {"AuctionsSellerTransactions", "SellerTransactions", "STrn_Auction", "Auctions", "Auc_Item", false},
        {"eBayUsersSellerTransactions", "SellerTransactions", "STrn_HighBidder", "eBayUsers", "Bid_UserName", false},
        {"BasketsSnipes", "Snipes", "Sni_Basket", "Baskets", "Bas_Index", false},
        {"UsersSnipes", "Snipes", "Sni_Bidder", "Users", "Usr_UserName", false},
        {"WatchAuctionsSnipes", "Snipes", "Sni_Auction", "WatchAuctions", "WAuc_Item", false},
        {"TaxRatesUsers", "Users", "Usr_State", "TaxRates", "TxR_State", false},
        {"CategoriesWatchAuctions", "WatchAuctions", "WAuc_Category", "Categories", "Cat_Index", false},
        {"LisCategoriesListings", "Listings", "Lis_Category", "ListingCategories", "LisC_Index", false},
        {"InventoryListings", "Listings", "Lis_Inventory", "Inventory", "Inv_Index", false},
        {"SellerListings", "Listings", "Lis_Seller", "Users", "Usr_UserName", false},
    };
    return all;
}

// Every relationship by name and table, for DeleteRelationships, plus AuctionsBidHistory on
// BidHistory; relationships() lacks that one, so it is dropped and never recreated.
const std::vector<RetiredKey>& relationshipsToDrop() {
    static const std::vector<RetiredKey> all = [] {
        std::vector<RetiredKey> list;
        for (const Relationship& r : relationships()) {
            list.push_back({r.name, r.table});
            // The size reaches 4 only once, right after the fourth relationship,
            // UsersBidderTransactions, is pushed; AuctionsBidHistory then comes fifth, and the
            // list ends with 29 entries.
            if (list.size() == 4) // the retired one has its old place among them
                list.push_back({"AuctionsBidHistory", "BidHistory"});
        }
        return list;
    }();
    return all;
}

// 53 TaxRates rows, then a DEFAULT row with key 0 in each of Categories, Baskets, Inventory and
// ListingCategories. Values line up with columns by position, and the first column is the key
// AddCoreRecords checks before inserting.
const std::vector<CoreRow>& coreRows() {
    static const std::vector<CoreRow> all = [] {
        // Besides the two-letter codes there are OTHER and UNKNOWN; UNKNOWN is the default of
        // Bid_State and Usr_State, which both reference TxR_State. Each rate is stored in
        // TxR_SalesTax as written, so TX gets 6.25.
        const std::pair<const char*, double> rates[] = {
            {"AK", 0},    {"AL", 4},    {"AR", 5.125},    {"AZ", 5.6},  {"CA", 6},   {"CO", 2.9}, {"CT", 6},
            {"DC", 5.75}, {"FL", 6},    {"GA", 4},        {"HI", 4},    {"IA", 5},   {"ID", 5},   {"IL", 6.25},
            {"IN", 5},    {"KS", 4.9},  {"KY", 6},        {"LA", 4},    {"MA", 5},   {"MD", 5},   {"ME", 5},
            {"MI", 6},    {"MN", 6.5},  {"MO", 4.225},    {"MS", 7},    {"MT", 0},   {"NC", 4},   {"ND", 5},
            {"NE", 5},    {"NJ", 6},    {"NM", 5},        {"NV", 6.5},  {"NY", 4},   {"OH", 5},   {"OK", 4.5},
            {"OR", 0},    {"OTHER", 0}, {"PA", 6},        {"PR", 0},    {"RI", 7},   {"SC", 5},   {"SD", 4},
            {"TN", 6},    {"TX", 6.25}, {"UNKNOWN", 0.1}, {"UT", 4.75}, {"VA", 3.5}, {"VI", 0},   {"VT", 5},
            {"WA", 6.5},  {"WI", 5},    {"WV", 6},        {"WY", 4},
        };
        std::vector<CoreRow> rows;
        for (const auto& [state, rate] : rates)
            rows.push_back({"TaxRates", {"TxR_State", "TxR_SalesTax"}, {QString::fromLatin1(state), rate}});
        const QString dflt = QStringLiteral("DEFAULT");
        // Key 0 is the default of Auc_Category and WAuc_Category, as 0 is of Sni_Basket,
        // Lis_Inventory and Lis_Category for the rows below, so a row left at those defaults
        // points at a DEFAULT row. Cat_Index is AutoNumber, yet 0 is given explicitly.
        rows.push_back({"Categories",
                        {"Cat_Index", "Cat_Name", "Cat_SellerCategory", "Cat_BidderCategory", "Cat_WatchCategory"},
                        {0, dflt, true, true, true}});
        rows.push_back(
            {"Baskets", {"Bas_Index", "Bas_Name", "Bas_MaxItems", "Bas_MaxExpense"}, {0, dflt, 9999999, 9999999}});
        rows.push_back({"Inventory", {"Inv_Index", "Inv_Description", "Inv_Quantity"}, {0, dflt, 9999999}});
        rows.push_back({"ListingCategories", {"LisC_Index", "LisC_Name"}, {0, dflt}});
        return rows;
    }();
    return all;
}

} // namespace LWDataManager::schema
