/*
 * Builds the editor for auctions the user bid on or won, over the Auctions table. The constructor
 * declares the fields, adds date pickers on the end and last-update times, and adds three
 * commands: jump to bid history, jump to transaction records, or open the auction's web page. Two
 * picture buttons jump to the seller's and the high bidder's user records. OnFormLoad fills the
 * category and bidder lists from the database each time the form loads.
 */
#include "LWEditManager/SitePages.h"
#include "LWEditManager/ui/AuctionEditors.h"
#include "LWEditManager/ui/EditorLayout.h"
#include "LWEditManager/ui/FnEditors.h"

#include <QComboBox>
#include <QLineEdit>

namespace LWEditManager {

using namespace EditorLayout;

frmBidderAucsEdit::frmBidderAucsEdit(QWidget* parent)
    : EditorForm(QStringLiteral("frmBidderAucsEdit"), QStringLiteral("Auctions Bid on and Won"),
                 {.tables = QStringLiteral("Auctions")}, parent) {
    // Auc_Item is the only NoDup field. Category stores an index through an IndexComboBox while
    // the list shows a name.
    AddFields(
        this,
        {
            {"txtFields_0", "Item Number",
             "Field;Auc_Item;Num;NoDup;Auction Number;NoNull;TextBox;The Auction Number given by eBay;"},
            {"txtFields_4", "Description",
             "Field;Auc_Description;Alpha;AllowDup;Description;AllowNull;TextBox;Auction Title or Description;"},
            {"cboFields_102", "Username",
             "Field;Auc_Bidder;Alpha;AllowDup;High Bidder;NoNull;ComboBox;The High Bidder;", Input::List},
            {"txtFields_11", "Seller",
             "Field;Auc_Seller;Alpha;AllowDup;Seller;AllowNull;TextBox;The Auction's Seller;"},
            {"txtFields_5", "End Time (site time)",
             "Field;Auc_EndTime;Date;AllowDup;End Time;AllowNull;TextBox;The Time the Auction Ends (the auction "
             "site's time);"},
            {"txtFields_8", "Last Updated",
             "Field;Auc_LastUpdate;Date;AllowDup;Last Updated Time;AllowNull;TextBox;The Last Time Auction was "
             "Updated;"},
            {"txtFields_9", "Price", "Field;Auc_Price;Num;AllowDup;Price;AllowNull;TextBox;The Current Price;"},
            {"txtFields_10", "Quantity",
             "Field;Auc_Quantity;Num;AllowDup;Quantity on Sale;AllowNull;TextBox;The Number of Items for Sale;"},
            {"txtFields_3", "Comments",
             "Field;Auc_Comments;Alpha;AllowDup;User Comments;AllowNull;TextBox;User's Comments about the Auction;"},
            {"cboFields_101", "Category",
             "Field;Auc_Category;Num;AllowDup;Auction Category;AllowNull;IndexComboBox;The Category this Auction "
             "belongs to;",
             Input::List},
        },
        {"Frame", false});
    // The 8 and 5 are the Last Updated and End Time fields.
    AddDatePicture(this, 8, true);
    AddDatePicture(this, 5, true);
    // The item number is read at each click rather than once here, so a command uses the number
    // shown at that moment.
    auto item = [this] { return TextBox(this, 0)->text(); };
    AddCommand(this, "cmdViewBidHistory", "Bid History Records", [=] {
        Jump(QStringLiteral("BidHistory"), {{QStringLiteral("ABid_Auction"), item()}});
    });
    // Filters transactions by both the auction and the high bidder chosen in list 102, so other
    // bidders' rows on the same auction are left out.
    AddCommand(this, "cmdViewTrans", "Transaction Records", [=, this] {
        Jump(QStringLiteral("BidderTransaction"), {{QStringLiteral("BTrn_Auction"), item()},
                                                   {QStringLiteral("BTrn_Bidder"), List(this, 102)->currentText()}});
    });
    AddCommand(this, "cmdViewAucEBay", "Auction Webpage", [=] { SitePages::ShowItemPage(item()); });
    AddPicture(this, "imgVieweBayUser", "Edit / View eBay User Record", TextBox(this, 11), [this] {
        Jump(QStringLiteral("eBayUser"), {{QStringLiteral("Bid_UserName"), TextBox(this, 11)->text()}});
    });
    AddPicture(this, "imgUserView", "Edit / View User Record", List(this, 102), [this] {
        Jump(QStringLiteral("User"), {{QStringLiteral("Usr_UserName"), List(this, 102)->currentText()}});
    });
}

void frmBidderAucsEdit::OnFormLoad() {
    // Offers only categories flagged for bidders. Each entry shows Cat_Name and keeps Cat_Index,
    // the value Auc_Category stores.
    FnEditors::FillIndexCombo(List(this, 101), QStringLiteral("SELECT * FROM Categories WHERE Cat_BidderCategory=TRUE"),
                              QStringLiteral("Cat_Index"), QStringLiteral("Cat_Name"));
    FnEditors::FillTextCombo(List(this, 102), QStringLiteral("SELECT Usr_UserName FROM Users"),
                             QStringLiteral("Usr_UserName"));
}

} // namespace LWEditManager
