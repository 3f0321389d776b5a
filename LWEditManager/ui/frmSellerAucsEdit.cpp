/*
 * Builds the "Auctions for Sale" editor, whose record spans the Auctions and SellerAuctions
 * tables, linked through the column pair SAuc_Item and Auc_Item. The constructor lays out the
 * bound fields in one frame and adds a hidden SAuc_Item box that copies the visible item number.
 * It also adds date choosers, jumps to related records, a page command and user pictures.
 * OnFormLoad fills the category, seller and inventory lists, and OnNavigated locks the item number
 * once a stored auction is being edited.
 */
#include "LWEditManager/SitePages.h"
#include "LWEditManager/ui/AuctionEditors.h"
#include "LWEditManager/ui/EditorLayout.h"
#include "LWEditManager/ui/FnEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace LWEditManager {

using namespace EditorLayout;

frmSellerAucsEdit::frmSellerAucsEdit(QWidget* parent)
    : EditorForm(QStringLiteral("frmSellerAucsEdit"), QStringLiteral("Auctions for Sale"),
                 {.tables = QStringLiteral("Auctions,SellerAuctions"),
                  .links = {{QStringLiteral("SAuc_Item"), QStringLiteral("Auc_Item")}}},
                 parent) {
    AddFields(
        this,
        {
            {"txtFields_2", "Item Number",
             "Field;Auc_Item;Num;NoDup;Auction Number;AllowNull;TextBox;Auction Number given by eBay;"},
            {"txtFields_4", "Description",
             "Field;Auc_Description;Alpha;AllowDup;Description;AllowNull;TextBox;Title or Description of Auction;"},
            {"txtFields_0", "High Bidder", "Field;Auc_Bidder;Alpha;AllowDup;Bidder;AllowNull;TextBox;The High Bidder;"},
            {"cboFields_103", "Seller",
             "Field;Auc_Seller;Alpha;AllowDup;Seller;AllowNull;ComboBox;The User selling this Auction;", Input::List},
            {"txtFields_12", "Start Date",
             "Field;Auc_StartDate;Date;AllowDup;Start Date;AllowNull;TextBox;The Date the auction started;"},
            {"txtFields_5", "End Time (site time)",
             "Field;Auc_EndTime;Date;AllowDup;End Time;AllowNull;TextBox;The Date and Time the auction ends (the "
             "auction site's time);"},
            {"txtFields_8", "Last Update",
             "Field;Auc_LastUpdate;Date;AllowDup;Last Update;AllowNull;TextBox;The last time this auction was "
             "updated;"},
            {"txtFields_7", "Bid History Last Updated",
             "Field;Auc_LastHistoryUpdate;Date;AllowDup;History Update Date;AllowNull;TextBox;Last time Auction's Bid "
             "History was updated;"},
            {"txtFields_9", "Price", "Field;Auc_Price;Num;AllowDup;Price;AllowNull;TextBox;The Current Price;"},
            {"txtFields_10", "Quantity",
             "Field;Auc_Quantity;Num;AllowDup;Quantity;AllowNull;TextBox;The Quantity for Sale;"},
            {"txtFields_3", "Comments",
             "Field;Auc_Comments;Alpha;AllowDup;Comments;AllowNull;TextBox;Comments related to the auction;"},
            {"cboFields_102", "Category",
             "Field;Auc_Category;Num;AllowDup;Category;AllowNull;IndexComboBox;The Category to place this auction;",
             Input::List},
            {"cboFields_101", "Inventory Item",
             "Field;SAuc_InventoryIndex;Num;AllowDup;Inventory;AllowNull;IndexComboBox;Inventory Item of Auction;",
             Input::List},
            {"chkFields_0", "Transaction Options (Requires Transaction Plugin)",
             "Field;SAuc_Relist;Bool;AllowDup;Relist Option;AllowNull;CheckBox;Relist the auction if it ends without "
             "bids?;",
             Input::Check},
        },
        {"Frame", false});
    // The frame keeps the caption given in AddFields, and the check box gets this shorter text of
    // its own. The result of findChild is used unchecked, so the chkFields_0 entry must stay in
    // the list above.
    Fields()
        ->findChild<QCheckBox*>(QStringLiteral("chkFields_0"))
        ->setText(QStringLiteral("Relist auction if ended without bids"));

    // The SellerAuctions half's key, hidden under the visible item number and always equal
    // to it, so the record's two rows keep one item number.
    QLineEdit* item = TextBox(this, 2);
    // Parented to the visible box's container, so it sits among the bound controls even though it
    // is never shown.
    auto* copy = new QLineEdit(item->parentWidget());
    copy->setObjectName(QStringLiteral("txtFields_1"));
    SetTag(copy, QStringLiteral("Field;SAuc_Item;Num;NoDup;Auction Number;AllowNull;TextBox;Auction Number given by "
                                "eBay;"));
    copy->hide();
    // QLineEdit emits textChanged for setText as well as for typing, so the copy follows both a
    // loaded record and the user's input.
    connect(item, &QLineEdit::textChanged, copy, &QLineEdit::setText);

    // The number selects the box by index. Start Date (12) gets a date-only chooser, while Last
    // Update (8), history update (7) and End Time (5) get date and time.
    AddDatePicture(this, 12, false);
    AddDatePicture(this, 8, true);
    AddDatePicture(this, 7, true);
    AddDatePicture(this, 5, true);
    // Reads the item box when a command runs, not when the lambda is made, so each jump uses the
    // current record. For example, item 12345 with "ABid_Auction" gives the single condition
    // ABid_Auction = 12345.
    auto itemIs = [this](const char* column) {
        return std::vector<WhereCondition>{{QString::fromLatin1(column), TextBox(this, 2)->text()}};
    };
    AddCommand(this, "cmdViewBidHistory", "Bid History Records",
               [=] { Jump(QStringLiteral("BidHistory"), itemIs("ABid_Auction")); });
    AddCommand(this, "cmdViewTrans", "Transaction Records",
               [=] { Jump(QStringLiteral("SellerTransaction"), itemIs("STrn_Auction")); });
    // Opens the auction's page for the item number currently in the box.
    AddCommand(this, "cmdViewAucEBay", "Auction Webpage",
               [this] { SitePages::ShowItemPage(TextBox(this, 2)->text()); });
    AddCommand(this, "cmdViewRelisting", "Relisting Record",
               [=] { Jump(QStringLiteral("Relisting"), itemIs("Rel_Auction")); });
    // The first picture jumps from the High Bidder text to the member record, and the second from
    // the Seller combo's shown text to the account record.
    AddPicture(this, "imgeBayUserView", "Edit / View User Record", TextBox(this, 0), [this] {
        Jump(QStringLiteral("eBayUser"), {{QStringLiteral("Bid_UserName"), TextBox(this, 0)->text()}});
    });
    AddPicture(this, "imgUserView", "Edit / View User Record", List(this, 103), [this] {
        Jump(QStringLiteral("User"), {{QStringLiteral("Usr_UserName"), List(this, 103)->currentText()}});
    });
}

void frmSellerAucsEdit::OnFormLoad() {
    // Only categories with Cat_SellerCategory true are offered. The index lists key each entry by
    // Cat_Index or Inv_Index and show the name or description, while the seller list holds plain
    // user names.
    FnEditors::FillIndexCombo(List(this, 102), QStringLiteral("SELECT * FROM Categories WHERE Cat_SellerCategory=TRUE"),
                              QStringLiteral("Cat_Index"), QStringLiteral("Cat_Name"));
    FnEditors::FillTextCombo(List(this, 103), QStringLiteral("SELECT Usr_UserName FROM Users"),
                             QStringLiteral("Usr_UserName"));
    FnEditors::FillIndexCombo(List(this, 101), QStringLiteral("SELECT * FROM Inventory"), QStringLiteral("Inv_Index"),
                              QStringLiteral("Inv_Description"));
}

// Edit makes the item number read-only, which also keeps the hidden SAuc_Item copy, and so both
// halves of the record, on the same number.
void frmSellerAucsEdit::OnNavigated(int index) {
    // A stored auction keeps its item number; a new one is typed in.
    if (index == cEditMaster::Edit)
        TextBox(this, 2)->setReadOnly(true);
}

} // namespace LWEditManager
