// The tables and their columns, in the order the structure update builds them.
#include "LWDataManager/Schema.h"

#include "platform/Secrets.h"

namespace LWDataManager::schema {

namespace {

// Short names for schema::Type keep each column on one line. Long and AutoNumber both become an
// ADO integer in CreateTables, and only the AutoNumber flag it passes beside the type tells them
// apart. Inv_Index is Lng rather than Auto, so unlike the other Index keys this schema gives it no
// generated numbers.
constexpr Type Txt = Type::Text, Memo = Type::Memo, Lng = Type::Long, Auto = Type::AutoNumber, Int = Type::Integer,
               Sgl = Type::Single, Cur = Type::Currency, Dt = Type::DateTime, YN = Type::YesNo;
// Req and Opt fill each column's required flag, the fifth field after name, type, size and
// default; the sixth holds a validation rule, taken from the constants below or written inline.
constexpr bool Req = true, Opt = false;

// Jet rules, as stored.
constexpr const char* kSnipeStatuses = R"("WATCHING" Or "SUCCESSFULLY SENT" Or "ERROR SENDING" Or "CANCELLED")";
// Each status column defaults to one of the values its rule allows; the longest message status,
// WAITING CONFIRMATION at 20 characters, fits the 25-character Mes_Status column.
constexpr const char* kMessageStatuses =
    R"("WAITING CONFIRMATION" Or "READY TO SEND" Or "SUCCESSFULLY SENT" or "ERROR SENDING")";
// FBk_FeedBackType defaults to POSITIVE, the first value allowed here.
constexpr const char* kFeedBackTypes = R"("POSITIVE" Or "NEUTRAL" Or "NEGATIVE")";
// Unlike the snipe and message rules, the feedback, cancellation and relisting rules use
// mixed-case values, and the defaults of FBk_Status, BidC_Status and Rel_Status are written in
// that same case.
constexpr const char* kFeedBackStatuses =
    R"("Waiting Confirmation" Or "Ready to Send" Or "Successfully Sent" or "Error Sending")";
// BidC_Status defaults to the first value here, Waiting Confirmation.
constexpr const char* kCancellationStatuses =
    R"("Waiting Confirmation" Or "Ready to Send" Or "Successfully Executed" Or "Error Executing")";
// Differs from the cancellation rule only in its second value, Ready to Execute instead of Ready
// to Send.
constexpr const char* kRelistingStatuses =
    R"("Waiting Confirmation" Or "Ready to Execute" Or "Successfully Executed" Or "Error Executing")";
// Lis_Status defaults to HOLDING, the first value here.
constexpr const char* kListingStatuses = R"("HOLDING" Or "WATCHING" Or "READY TO SEND" Or "WAITING CONFIRMATION")";
// Limits the one-character Lis_EBAY flag columns, such as Lis_EBAY_PRIVATE and Lis_EBAY_BOLDTITLE,
// to y or n; each column using this rule defaults to "n", which passes it.
constexpr const char* kYesNo = R"("y" OR "n")";

// Builds the list tables() keeps; CreateTables creates the tables in this order, MetaTable first,
// and adds each table's columns in the order listed. Each column reads name, type, size, default,
// required flag and rule. Defaults are Jet expressions: text defaults carry their own double
// quotes, as "NO BIDS" does for Auc_Bidder, numbers are bare digits, and Yes/No columns use True
// or False. Size counts only for Text and Memo, since builderSize ignores it for the other types.
std::vector<Table> buildTables() {
    // Foreign-key columns such as Auc_Category, Sni_Basket, Mes_Template and Lis_Category are
    // Long, the same ADO integer AutoNumber keys get, and the item, user-name and state columns
    // are Text. Auc_Category, WAuc_Category, Sni_Basket, Lis_Inventory and Lis_Category default to
    // 0, and Bid_State and Usr_State to UNKNOWN, key values coreRows() supplies; Mes_Template is
    // required and has no default. Lis_EBAY_MINIMUMBID defaults to 1, which passes its > 0 rule,
    // and Lis_EBAY_IP_RETPOLICY is the one Memo with a nonzero size, 500.
    return {
        {"MetaTable",
         {
             {"MT_Object", Txt, 25, "", Req, ""},
             {"MT_Version", Lng, 0, "", Req, ""},
             {"MT_Comments", Txt, 25, "", Opt, ""},
         }},
        {"Auctions",
         {
             {"Auc_Item", Txt, 50, "", Req, ""},
             {"Auc_Description", Txt, 50, "", Opt, ""},
             {"Auc_Price", Cur, 0, "0", Opt, ""},
             {"Auc_Quantity", Lng, 0, "1", Opt, ""},
             {"Auc_Bids", Lng, 0, "0", Opt, ""},
             {"Auc_StartDate", Dt, 0, "", Opt, ""},
             {"Auc_EndTime", Dt, 0, "", Opt, ""},
             {"Auc_Bidder", Txt, 50, R"("NO BIDS")", Req, ""},
             {"Auc_Seller", Txt, 50, "", Opt, ""},
             {"Auc_LastUpdate", Dt, 0, "", Opt, ""},
             {"Auc_Comments", Txt, 50, "", Opt, ""},
             {"Auc_Category", Lng, 0, "0", Req, ""},
             {"Auc_LastHistoryUpdate", Dt, 0, "", Opt, ""},
         }},
        {"Baskets",
         {
             {"Bas_Index", Auto, 0, "", Req, ""},
             {"Bas_Name", Txt, 50, "", Opt, ""},
             {"Bas_MaxItems", Lng, 0, "0", Req, ""},
             {"Bas_MaxExpense", Cur, 0, "0", Req, ""},
         }},
        {"BidderTransactions",
         {
             {"BTrn_Auction", Txt, 50, "", Req, ""},
             {"BTrn_Bidder", Txt, 50, "", Req, ""},
             {"BTrn_DatePaid", Dt, 0, "", Opt, ""},
             {"BTrn_DateReceived", Dt, 0, "", Opt, ""},
             {"BTrn_SalesTax", Sgl, 0, "0", Opt, ""},
             {"BTrn_Shipping", Sgl, 0, "0", Opt, ""},
             {"BTrn_OtherCost", Sgl, 0, "0", Opt, ""},
             {"BTrn_Quantity", Int, 0, "1", Opt, ""},
             {"BTrn_PaymentType", Txt, 50, "", Opt, ""},
             {"BTrn_PaymentID", Txt, 50, "", Opt, ""},
         }},
        {"BidHistory",
         {
             {"ABid_Auction", Txt, 50, "", Req, ""},
             {"ABid_Bidder", Txt, 50, "", Req, ""},
             {"ABid_Price", Sgl, 0, "0", Opt, ""},
             {"ABid_BidDate", Dt, 0, "", Opt, ""},
             {"ABid_Quantity", Int, 0, "1", Opt, ""},
         }},
        {"BlackList",
         {
             {"Blk_Index", Auto, 0, "", Req, ""},
             {"Blk_UserName", Txt, 50, "", Req, ""},
             {"Blk_MaxBid", Sgl, 0, "0", Opt, ""},
             {"Blk_Notes", Txt, 50, "", Opt, ""},
         }},
        {"Cancellations",
         {
             {"BidC_Index", Auto, 0, "", Req, ""},
             {"BidC_Auction", Txt, 50, "", Req, ""},
             {"BidC_Bidder", Txt, 50, "", Req, ""},
             {"BidC_Purpose", Txt, 50, "", Req, ""},
             {"BidC_Status", Txt, 50, R"("Waiting Confirmation")", Req, kCancellationStatuses},
             {"BidC_CancelDate", Dt, 0, "", Opt, ""},
         }},
        {"Categories",
         {
             {"Cat_Index", Auto, 0, "", Req, ""},
             {"Cat_Name", Txt, 50, "", Opt, ""},
             {"Cat_SellerCategory", YN, 0, "True", Req, ""},
             {"Cat_BidderCategory", YN, 0, "True", Req, ""},
             {"Cat_WatchCategory", YN, 0, "True", Req, ""},
         }},
        {"eBayUsers",
         {
             {"Bid_UserName", Txt, 50, "", Req, ""},
             {"Bid_eMailAddress", Txt, 75, R"("UNKNOWN")", Req, ""},
             {"Bid_FirstName", Txt, 50, "", Opt, ""},
             {"Bid_LastName", Txt, 50, "", Opt, ""},
             {"Bid_Address", Txt, 50, "", Opt, ""},
             {"Bid_City", Txt, 50, "", Opt, ""},
             {"Bid_State", Txt, 20, R"("UNKNOWN")", Opt, ""},
             {"Bid_Zip", Txt, 10, "", Opt, ""},
             {"Bid_Country", Txt, 50, "", Opt, ""},
             {"Bid_Phone", Txt, 20, "", Opt, ""},
             {"Bid_FeedBackRating", Int, 0, "0", Opt, ""},
         }},
        {"eMailMessages",
         {
             {"Mes_Index", Auto, 0, "", Req, ""},
             {"Mes_Auction", Txt, 50, "", Opt, ""},
             {"Mes_Status", Txt, 25, R"("WAITING CONFIRMATION")", Req, kMessageStatuses},
             {"Mes_TimesSent", Lng, 0, "0", Opt, ""},
             {"Mes_LastSent", Dt, 0, "", Opt, ""},
             {"Mes_Sender", Txt, 50, "", Req, ""},
             {"Mes_Recipient", Txt, 50, "", Req, ""},
             {"Mes_Template", Lng, 0, "", Req, ""},
         }},
        {"eMailTemplates",
         {
             {"MTp_Index", Auto, 0, "", Req, ""},
             {"MTp_Name", Txt, 25, R"("NEW TEMPLATE")", Opt, ""},
             {"MTp_Subject", Txt, 255, "0", Opt, ""},
             {"MTp_Body", Memo, 0, "", Opt, ""},
         }},
        {"FeedBacks",
         {
             {"FBk_Auction", Txt, 50, "", Req, ""},
             {"FBk_Recipient", Txt, 50, "", Req, ""},
             {"FBk_Sender", Txt, 50, "", Req, ""},
             {"FBk_FeedBackText", Txt, 80, "", Req, ""},
             {"FBk_FeedBackType", Txt, 50, R"("POSITIVE")", Req, kFeedBackTypes},
             {"FBk_Status", Txt, 50, R"("Waiting Confirmation")", Req, kFeedBackStatuses},
             {"FBk_DateSent", Dt, 0, "", Opt, ""},
         }},
        {"Inventory",
         {
             {"Inv_Index", Lng, 0, "", Req, ""},          {"Inv_Description", Txt, 250, "", Opt, ""},
             {"Inv_Description2", Txt, 250, "", Opt, ""}, {"Inv_SuggPrice", Sgl, 0, "0", Opt, ""},
             {"Inv_Condition", Txt, 50, "", Opt, ""},     {"Inv_Location", Txt, 50, "", Opt, ""},
             {"Inv_Attrib1", Txt, 50, "", Opt, ""},       {"Inv_Attrib2", Txt, 50, "", Opt, ""},
             {"Inv_Attrib3", Txt, 50, "", Opt, ""},       {"Inv_Attrib4", Txt, 50, "", Opt, ""},
             {"Inv_Attrib5", Txt, 50, "", Opt, ""},       {"Inv_Attrib6", Txt, 50, "", Opt, ""},
             {"Inv_Attrib7", Txt, 50, "", Opt, ""},       {"Inv_Attrib8", Txt, 50, "", Opt, ""},
             {"Inv_Attrib9", Txt, 50, "", Opt, ""},       {"Inv_Attrib10", Txt, 50, "", Opt, ""},
             {"Inv_Quantity", Lng, 0, "0", Opt, ""},      {"Inv_OnHold", Lng, 0, "0", Opt, ""},
             {"Inv_OriginalCost", Sgl, 0, "0", Opt, ""},  {"Inv_ImageURL", Txt, 50, "", Opt, ""},
         }},
        {"Listings",
         {
             {"Lis_Index", Auto, 0, "", Req, ""},
             {"Lis_Status", Txt, 50, R"("HOLDING")", Req, kListingStatuses},
             {"Lis_LastListed", Dt, 0, "", Opt, ""},
             {"Lis_TimesSent", Lng, 0, "0", Req, ""},
             {"Lis_SubPeriod", Lng, 0, "0", Req, ""},
             {"Lis_Inventory", Lng, 0, "0", Opt, ""},
             {"Lis_Category", Lng, 0, "0", Opt, ""},
             {"Lis_Seller", Txt, 50, "", Opt, ""},
             {"Lis_EBAY_SITE", Lng, 0, "0", Req, ""},
             {"Lis_EBAY_TITLE", Txt, 45, "", Req, ""},
             {"Lis_EBAY_CATEGORY", Txt, 25, "", Req, ""},
             {"Lis_EBAY_BULK_ITEM_DESC", Memo, 0, "", Req, ""},
             {"Lis_EBAY_PICURL", Txt, 255, R"("http://")", Req, ""},
             {"Lis_EBAY_GALLERYFEATURED", Txt, 1, R"("n")", Req, kYesNo},
             {"Lis_EBAY_GALLERYURL", Txt, 255, R"("http://")", Req, ""},
             {"Lis_EBAY_LOCATION", Txt, 50, "", Req, ""},
             {"Lis_EBAY_ZIP", Lng, 0, "0", Req, ""},
             {"Lis_EBAY_COUNTRY", Lng, 0, "0", Req, ""},
             {"Lis_EBAY_CURRENCY", Lng, 0, "1", Req, ""},
             {"Lis_EBAY_PAYMENT_METHOD", Txt, 255, "", Req, ""},
             {"Lis_EBAY_PAYMENT_TERMS", Txt, 15, "", Req, ""},
             {"Lis_EBAY_SHIPPING_TERMS", Txt, 255, "", Req, ""},
             {"Lis_EBAY_SHIPPING_REGION", Txt, 255, "", Opt, ""},
             {"Lis_EBAY_QUANTITY", Lng, 0, "1", Req, ""},
             {"Lis_EBAY_MINIMUMBID", Sgl, 0, "1", Req, " > 0"},
             {"Lis_EBAY_BINPRICE", Sgl, 0, "0", Req, ""},
             {"Lis_EBAY_DURATION", Lng, 0, "7", Req, ""},
             {"Lis_EBAY_RESERVEPRICE", Sgl, 0, "0", Req, ""},
             {"Lis_EBAY_PRIVATE", Txt, 1, R"("n")", Req, kYesNo},
             {"Lis_EBAY_BOLDTITLE", Txt, 1, R"("n")", Req, kYesNo},
             {"Lis_EBAY_FEATURED", Txt, 1, R"("n")", Req, kYesNo},
             {"Lis_EBAY_CATEGORYFEATURED", Txt, 1, R"("n")", Req, kYesNo},
             {"Lis_EBAY_HIGHLIGHT", Txt, 1, R"("n")", Req, kYesNo},
             {"Lis_EBAY_COUNTER_TYPE", Lng, 0, "0", Req, ""},
             {"Lis_EBAY_PAYMENT_COND", Txt, 1, R"("n")", Req, kYesNo},
             {"Lis_EBAY_INSURANCE_OPTION", Lng, 0, "1", Req, ""},
             {"Lis_EBAY_INSURANCE_FEE", Sgl, 0, "0", Req, ""},
             {"Lis_EBAY_SH_IN_TAX_CALC", Txt, 1, R"("n")", Req, kYesNo},
             {"Lis_EBAY_IP_SHFEE", Sgl, 0, "0", Req, ""},
             {"EBAY_IP_EXTSHFEE", Sgl, 0, "0", Req, ""},
             {"Lis_EBAY_IP_TAX", Sgl, 0, "0", Req, ""},
             {"Lis_EBAY_IP_TAX_STATE", Txt, 2, "", Req, ""},
             {"Lis_EBAY_IP_RETPOLICY", Memo, 500, "", Req, ""},
         }},
        {"ListingCategories",
         {
             {"LisC_Index", Auto, 0, "", Req, ""},
             {"LisC_Name", Txt, 50, "", Req, ""},
         }},
        {"LogEvents",
         {
             {"Evt_Index", Auto, 0, "", Req, ""},
             {"Evt_Description", Memo, 0, "", Opt, ""},
             {"Evt_TimeExecuted", Dt, 0, "", Opt, ""},
             {"Evt_AlertLevel", Int, 0, "0", Opt, ""},
         }},
        {"Processes",
         {
             {"Prc_Key", Txt, 50, "", Req, ""},
             {"Prc_LastExecution", Dt, 0, "", Opt, ""},
             {"Prc_TimerDelay", Lng, 0, "0", Opt, ""},
             {"Prc_ChildProcess", Txt, 50, "", Opt, ""},
             {"Prc_ResetOnChange", YN, 0, "True", Req, ""},
             {"Prc_Enabled", YN, 0, "True", Req, ""},
         }},
        {"Relistings",
         {
             {"Rel_Index", Auto, 0, "", Req, ""},
             {"Rel_Auction", Txt, 50, "", Req, ""},
             {"Rel_Status", Txt, 50, R"("Waiting Confirmation")", Req, kRelistingStatuses},
             {"Rel_DateRelisted", Dt, 0, "", Opt, ""},
             {"Rel_NewAuction", Txt, 50, "", Opt, ""},
         }},
        {"SellerAuctions",
         {
             {"SAuc_Item", Txt, 50, "", Req, ""},
             {"SAuc_InventoryIndex", Lng, 0, "", Opt, ""},
             {"SAuc_Relist", YN, 0, "False", Req, ""},
             {"SAuc_Listing", Lng, 0, "0", Opt, ""},
         }},
        {"SellerTransactions",
         {
             {"STrn_Auction", Txt, 50, "", Req, ""},
             {"STrn_HighBidder", Txt, 50, "", Req, ""},
             {"STrn_Quantity", Int, 0, "1", Opt, ""},
             {"STrn_Shipping", Sgl, 0, "0", Opt, ""},
             {"STrn_DatePaid", Dt, 0, "", Opt, ""},
             {"STrn_DateSent", Dt, 0, "", Opt, ""},
             {"STrn_ShipmentCode", Txt, 50, "", Opt, ""},
             {"STrn_SalesTax", Sgl, 0, "0", Opt, ""},
             {"STrn_OtherCost", Sgl, 0, "0", Opt, ""},
             {"STrn_PaymentType", Txt, 50, "", Opt, ""},
         }},
        {"Snipes",
         {
             {"Sni_Auction", Txt, 50, "", Req, ""},
             {"Sni_Bidder", Txt, 50, "", Req, ""},
             {"Sni_MaximumBid", Cur, 0, "0", Req, ""},
             {"Sni_Quantity", Int, 0, "1", Req, ""},
             {"Sni_SnipeTime", Lng, 0, "30", Req, ""},
             {"Sni_Status", Txt, 50, R"("WATCHING")", Req, kSnipeStatuses},
             {"Sni_DateSubmitted", Dt, 0, "", Opt, ""},
             {"Sni_Basket", Lng, 0, "0", Req, ""},
             {"Sni_SystemComments", Txt, 100, "", Opt, ""},
         }},
        {"TaxRates",
         {
             {"TxR_State", Txt, 20, "", Req, ""},
             {"TxR_SalesTax", Sgl, 0, "", Opt, ""},
         }},
        {"Users",
         {
             {"Usr_UserName", Txt, 50, R"("NEW USER")", Req, ""},
             {"Usr_NameForEmails", Txt, 50, "", Opt, ""},
             // Holds the protected form of the password, which is wider than the password.
             {"Usr_Password", Txt, lw::kProtectedSecretWidth, "", Req, ""},
             {"Usr_eMailAddress", Txt, 50, "", Opt, ""},
             {"Usr_EBayEMailAddress", Txt, 50, "", Opt, ""},
             {"Usr_FirstName", Txt, 50, "", Opt, ""},
             {"Usr_LastName", Txt, 50, "", Opt, ""},
             {"Usr_Address", Txt, 50, "", Opt, ""},
             {"Usr_State", Txt, 50, R"("UNKNOWN")", Req, ""},
             {"Usr_City", Txt, 50, "", Opt, ""},
             {"Usr_Zip", Txt, 50, "", Opt, ""},
             {"Usr_Country", Txt, 50, "", Opt, ""},
             {"Usr_Phone", Txt, 50, "", Opt, ""},
             {"Usr_Relist", YN, 0, "False", Req, ""},
         }},
        {"WatchAuctions",
         {
             {"WAuc_Item", Txt, 50, "", Req, ""},
             {"WAuc_Description", Txt, 50, "", Opt, ""},
             {"WAuc_Seller", Txt, 50, "", Opt, ""},
             {"WAuc_HighBidder", Txt, 50, "", Opt, ""},
             {"WAuc_StartDate", Dt, 0, "", Opt, ""},
             {"WAuc_EndTime", Dt, 0, "", Opt, ""},
             {"WAuc_LastUpdate", Dt, 0, "", Opt, ""},
             {"WAuc_LastHistoryUpdate", Dt, 0, "", Opt, ""},
             {"WAuc_Price", Sgl, 0, "0", Opt, ""},
             {"WAuc_Quantity", Lng, 0, "1", Opt, ""},
             {"WAuc_Bids", Int, 0, "0", Opt, ""},
             {"WAuc_Comments", Txt, 50, "", Opt, ""},
             {"WAuc_Category", Lng, 0, "0", Opt, ""},
         }},
    };
}

} // namespace

// Built on the first call and kept for the run, so the returned reference stays valid and every
// later call sees the same vector.
const std::vector<Table>& tables() {
    static const std::vector<Table> all = buildTables();
    return all;
}

// Gives the size argument CreateTables passes to AddColumn: the declared size for Text and Memo, 2
// for Yes/No, and 0 for every other type. For example, Bid_eMailAddress gives 75,
// Lis_EBAY_IP_RETPOLICY gives 500, Cat_SellerCategory gives 2 though it declares 0, and Auc_Price,
// a Currency column, gives 0.
int builderSize(const Column& column) {
    switch (column.type) {
    case Type::Text:
    case Type::Memo:
        return column.size;
    case Type::YesNo:
        // The fixed 2 replaces whatever size a Yes/No column declares; each one in buildTables
        // declares 0.
        return 2;
    default:
        return 0;
    }
}

} // namespace LWDataManager::schema
