/*
 * Defines four single-table record editors: bids, cancellations, relistings and feedback messages.
 * Each constructor passes its window name, caption and table to EditorForm, declares its fields
 * with AddFields, attaches a date picker to its date field, and adds jump buttons that open
 * related editors filtered by a field's value. Bids and feedback add a uniqueness check through
 * ExtraValidation, and feedback fills its sender list from Users when the form loads. Every editor
 * except the cancellation editor shows an auction panel that follows its auction field.
 */
#include "LWEditManager/ui/frmAuctionRecords.h"

#include "LWEditManager/ui/EditorLayout.h"
#include "LWEditManager/ui/FnEditors.h"

namespace LWEditManager {

using namespace EditorLayout;

namespace {

// The auction panel follows the auction number, typed or shown.
void followAuction(EditorForm* form, const char* control) {
    AddAuctionPanel(form);
    // The field is found by its name, so every caller runs this after AddFields has made that
    // field.
    OnTextChanged(form, QString::fromLatin1(control),
                  [form](const QString& item) { FnEditors::ShowAuctionData(form, item); });
}

} // namespace

// The fields are declared auction first, although their control names run 2, 0, 3, 1, 4. The date
// picker, the jumps and the key check reach each field by its name, not by its position in this
// list.
frmBidHistory::frmBidHistory(QWidget* parent)
    : EditorForm(QStringLiteral("frmBidHistory"), QStringLiteral("Auction Bids"),
                 {.tables = QStringLiteral("BidHistory")}, parent) {
    AddFields(
        this,
        {
            // Many bidders bid on one auction: a bid is unique by auction, bidder and price
            // together (see ExtraValidation). Auction and bidder are required.
            {"txtFields_2", "Auction",
             "Field;ABid_Auction;Num;AllowDup;Auction Number;NoNull;TextBox;The Auction Number given by eBay;"},
            {"txtFields_0", "Bidder",
             "Field;ABid_Bidder;Alpha;AllowDup;Bidder;NoNull;TextBox;The Username of the person Bidding;"},
            {"txtFields_3", "Price",
             "Field;ABid_Price;Num;AllowDup;Price Bid;AllowNull;TextBox;The price the user bid;"},
            {"txtFields_1", "Date and Time of Bid",
             "Field;ABid_BidDate;Date;AllowDup;Date of Bid;AllowNull;TextBox;The Date and Time the Bid was executed;"},
            {"txtFields_4", "Quantity",
             "Field;ABid_Quantity;Num;AllowDup;Quantity Bid On;AllowNull;TextBox;The quantity bid on;"},
        });
    // The 1 is the bid date field, txtFields_1.
    AddDatePicture(this, 1, true);
    followAuction(this, "txtFields_2");
    // Opens the SellerAuction editor filtered on Auc_Item equal to the auction number in
    // txtFields_2. The bidder jump below does the same for the eBayUser editor by Bid_UserName.
    AddJump(this, "imgAuctionView", "Edit / View Auction", "txtFields_2", "SellerAuction",
            {{"Auc_Item", "txtFields_2"}});
    AddJump(this, "imgeBayUserView", "Edit / View User Record", "txtFields_0", "eBayUser",
            {{"Bid_UserName", "txtFields_0"}});
}

QStringList frmBidHistory::ExtraValidation() const {
    // Pairs each BidHistory column with the control holding its value. The message's placeholders
    // follow the pair order: auction, bidder, price.
    return KeyTaken(this, QStringLiteral("BidHistory"),
                    {{"ABid_Auction", "txtFields_2"}, {"ABid_Bidder", "txtFields_0"}, {"ABid_Price", "txtFields_3"}},
                    QStringLiteral("The Auction Number %1 already has a bid by the Bidder %2 at the Price Bid %3."));
}

// All its fields allow duplicates and it overrides no ExtraValidation, so several cancellations
// may name the same auction and bidder. It also shows no auction panel.
frmCancellations::frmCancellations(QWidget* parent)
    : EditorForm(QStringLiteral("frmCancellations"), QStringLiteral("Cancellations"),
                 {.tables = QStringLiteral("Cancellations")}, parent) {
    // The Status list offers only the four states given after Input::List.
    AddFields(this,
              {
                  {"txtFields_0", "Auction",
                   "Field;BidC_Auction;Num;AllowDup;Auction;NoNull;TextBox;The Auction Number given by eBay;"},
                  {"txtFields_5", "Bidder",
                   "Field;BidC_Bidder;Alpha;AllowDup;Bidder;NoNull;TextBox;The Bidder making the bid;"},
                  {"txtFields_3", "Purpose",
                   "Field;BidC_Purpose;Alpha;AllowDup;Purpose;NoNull;TextBox;The reason the bid is being cancelled;"},
                  {"cboFields_101", "Status",
                   "Field;BidC_Status;Alpha;AllowDup;Status;NoNull;ComboBox;The current status of the cancellation;",
                   Input::List, "Waiting Confirmation|Ready to Send|Successfully Executed|Error Executing"},
                  // A date column: validated and stored as a date.
                  {"txtFields_2", "Date of Cancellation",
                   "Field;BidC_CancelDate;Date;AllowDup;Date of Cancellation;AllowNull;TextBox;The date the "
                   "cancellation was executed;"},
              });
    // The 2 is the cancellation date field, txtFields_2.
    AddDatePicture(this, 2, true);
    AddJump(this, "imgViewAuction", "Edit / View Auction", "txtFields_0", "SellerAuction",
            {{"Auc_Item", "txtFields_0"}});
    AddJump(this, "imgeBayUserView", "Edit / View User Record", "txtFields_5", "eBayUser",
            {{"Bid_UserName", "txtFields_5"}});
}

frmRelistings::frmRelistings(QWidget* parent)
    : EditorForm(QStringLiteral("frmRelistings"), QStringLiteral("Relistings"),
                 {.tables = QStringLiteral("Relistings")}, parent) {
    // New Auction is an Alpha column while Auction is Num, so the relisted number is stored as
    // text.
    AddFields(this,
              {
                  {"txtFields_0", "Auction",
                   "Field;Rel_Auction;Num;AllowDup;Auction Number;NoNull;TextBox;The Auction to be relisted;"},
                  {"cboFields_101", "Status",
                   "Field;Rel_Status;Alpha;AllowDup;Status;NoNull;ComboBox;The current Relisting status;", Input::List,
                   "Waiting Confirmation|Ready to Execute|Successfully Executed|Error Executing"},
                  // A date column: validated and stored as a date.
                  {"txtFields_1", "Date Relisted",
                   "Field;Rel_DateRelisted;Date;AllowDup;Date Relisted;AllowNull;TextBox;Date auction was relisted;"},
                  {"txtFields_3", "New Auction",
                   "Field;Rel_NewAuction;Alpha;AllowDup;New Auction;AllowNull;TextBox;The new Auction number of the "
                   "relisted auction;"},
              });
    AddDatePicture(this, 1, true);
    // The panel follows the original auction in txtFields_0, not the new number in txtFields_3.
    followAuction(this, "txtFields_0");
    AddJump(this, "imgViewAuction", "Edit / View Auction", "txtFields_0", "SellerAuction",
            {{"Auc_Item", "txtFields_0"}});
}

frmFeedBacks::frmFeedBacks(QWidget* parent)
    : EditorForm(QStringLiteral("frmFeedBacks"), QStringLiteral("FeedBack Messages"),
                 {.tables = QStringLiteral("FeedBacks")}, parent) {
    AddFields(
        this,
        {
            // Unique by auction and recipient together (see ExtraValidation), not by auction.
            {"txtFields_0", "Auction",
             "Field;FBk_Auction;Num;AllowDup;Auction Number;NoNull;TextBox;The Auction Number given by eBay;"},
            {"cboFields_102", "Sender",
             "Field;FBk_Sender;Alpha;AllowDup;Sender;NoNull;ComboBox;Sender of the Feedback Message;", Input::List},
            {"txtFields_3", "Recipient",
             "Field;FBk_Recipient;Alpha;AllowDup;Recipient;NoNull;TextBox;Recipient of the Feedback Message;"},
            {"cboFields_103", "Feedback Type",
             "Field;FBk_FeedBackType;Alpha;AllowDup;Type of Feedback;NoNull;ComboBox;Positive / Neutral / Negative "
             "Feedback Type;",
             Input::List, "POSITIVE|NEUTRAL|NEGATIVE"},
            {"txtFields_2", "Feedback Message",
             "Field;FBk_FeedBackText;Alpha;AllowDup;Feedback Message;NoNull;TextBox;The message to be sent;"},
            {"cboFields_101", "Status",
             "Field;FBk_Status;Alpha;AllowDup;Status;NoNull;ComboBox;The Current Status of the Feedback Message;",
             Input::List, "Waiting Confirmation|Ready to Send|Successfully Sent|Error Sending"},
            {"txtFields_1", "Date Sent",
             "Field;FBk_DateSent;Date;AllowDup;Date Sent;AllowNull;TextBox;The date and time the feedback was sent;"},
        });
    // The 1 is the Date Sent field, txtFields_1.
    AddDatePicture(this, 1, true);
    followAuction(this, "txtFields_0");
    // Sender is a list of local user names and jumps to the User editor. Recipient is free text
    // and jumps to the eBayUser editor.
    AddJump(this, "imgUserView", "Edit / View User Record", "cboFields_102", "User",
            {{"Usr_UserName", "cboFields_102"}});
    AddJump(this, "imgeBayUserView", "Edit / View User Record", "txtFields_3", "eBayUser",
            {{"Bid_UserName", "txtFields_3"}});
}

void frmFeedBacks::OnFormLoad() {
    // Fills the sender list on each form load, showing and storing Usr_UserName from Users.
    FnEditors::FillTextCombo(List(this, QStringLiteral("cboFields_102")),
                             QStringLiteral("SELECT Usr_UserName FROM Users"), QStringLiteral("Usr_UserName"));
}

QStringList frmFeedBacks::ExtraValidation() const {
    // Only two columns form the key, so the sender is ignored. For example, a second message for
    // auction 100 to recipient x is refused even when it comes from another sender.
    return KeyTaken(this, QStringLiteral("FeedBacks"),
                    {{"FBk_Auction", "txtFields_0"}, {"FBk_Recipient", "txtFields_3"}},
                    QStringLiteral("The Auction Number %1 already has a feedback message for the Recipient %2."));
}

} // namespace LWEditManager
