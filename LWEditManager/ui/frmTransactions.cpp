/*
 * Two record editors, one for sales (SellerTransactions) and one for purchases
 * (BidderTransactions), are defined on the shared EditorForm base. Each constructor declares its
 * fields by object name with a semicolon-separated spec giving the column, its kind, its duplicate
 * and null rules, a caption, the control and a tip. It then adds date pickers, the auction panel,
 * and jumps to related editors, and hooks the auction field so each change of its text refills the
 * panel. Every key column is AllowDup on its own, so ExtraValidation checks the auction together
 * with the buyer or account. The sales editor also shows the kind of feedback left, re-read on
 * display, on window activation and whenever the auction text changes.
 */
#include "LWEditManager/ui/frmTransactions.h"

#include "LWEditManager/ui/EditorLayout.h"
#include "LWEditManager/ui/FnEditors.h"
#include "platform/Error.h"

#include <QEvent>

namespace LWEditManager {

using namespace EditorLayout;

namespace {

// Shared by the Payment Method boxes of both editors, with the choices separated by '|'.
const char* const kPaymentMethods = "PayPal|Personal Check|Money Order|MasterCard|Visa|Other";

} // namespace

frmSellerTransactions::frmSellerTransactions(QWidget* parent)
    : EditorForm(QStringLiteral("frmSellerTransactions"), QStringLiteral("Seller Transaction Editor"),
                 {.tables = QStringLiteral("SellerTransactions")}, parent) {
    // The first element of each entry is the object name that the jumps, hooks and KeyTaken below
    // refer to.
    AddFields(
        this,
        {
            {"txtFields_3", "Auction",
             "Field;STrn_Auction;Num;AllowDup;Auction Number;NoNull;TextBox;The Auction Number given by eBay;"},
            {"txtFields_4", "Bidder",
             "Field;STrn_HighBidder;Alpha;AllowDup;High Bidder;NoNull;TextBox;The High Bidder;"},
            {"txtFields_7", "Quantity Purchased",
             "Field;STrn_Quantity;Num;AllowDup;Quantity;AllowNull;TextBox;The Quantity purchased by the Bidder;"},
            {"txtFields_1", "Date Paid",
             "Field;STrn_DatePaid;Date;AllowDup;Date Paid;AllowNull;TextBox;The date the payment was received;"},
            {"cboFields_101", "Payment Method",
             "Field;STrn_PaymentType;Alpha;AllowDup;Payment Method;AllowNull;TextBox;The method of payment used;",
             Input::TypedList, kPaymentMethods},
            {"txtFields_2", "Date Sent",
             "Field;STrn_DateSent;Date;AllowDup;Date Sent;AllowNull;TextBox;The date the item was shipped to "
             "customer;"},
            {"txtFields_11", "Shipment Identification",
             "Field;STrn_ShipmentCode;Alpha;AllowDup;Shipment Code;AllowNull;TextBox;A shipping or tracking number;"},
            {"txtFields_0", "Shipping",
             "Field;STrn_Shipping;Num;AllowDup;Shipping;AllowNull;TextBox;The shipping cost of the item;"},
            {"txtFields_9", "Sales Tax",
             "Field;STrn_SalesTax;Num;AllowDup;Sales Tax;AllowNull;TextBox;The sales tax for the transaction;"},
            {"txtFields_13", "Other Costs",
             "Field;STrn_OtherCost;Num;AllowDup;Other Costs;AllowNull;TextBox;Other costs related to the auction;"},
        });
    // The numbers match the suffixes of the date fields txtFields_1 (Date Paid) and txtFields_2
    // (Date Sent).
    AddDatePicture(this, 1, false);
    AddDatePicture(this, 2, false);
    AddAuctionPanel(this);
    AddFeedbackLabels(this);
    // Each mapping pairs a column of the target editor with a field here. For example, Auc_Item is
    // taken from txtFields_3, so the jump opens the auction that the Auction field names.
    AddJump(this, "imgViewAuction", "Edit / View Auction", "txtFields_3", "SellerAuction",
            {{"Auc_Item", "txtFields_3"}});
    AddJump(this, "imgeBayUserView", "Edit / View User Record", "txtFields_4", "eBayUser",
            {{"Bid_UserName", "txtFields_4"}});
    // The feedback record is looked up by auction and recipient together, with the buyer in
    // txtFields_4 as the recipient.
    AddCommand(this, "cmdFeedBack", "Feedback Record", [this] {
        Jump(this, QStringLiteral("FeedBackMessage"),
             {{"FBk_Auction", "txtFields_3"}, {"FBk_Recipient", "txtFields_4"}});
    });
    // Runs on every change of the auction text, refilling the panel first and then the feedback
    // for the current auction and bidder pair.
    OnTextChanged(this, QStringLiteral("txtFields_3"), [this](const QString& item) {
        FnEditors::ShowAuctionData(this, item);
        showFeedback();
    });
}

// An lw::Error becomes status bar text rather than a dialog, so a failed lookup while typing or
// switching windows never interrupts the user. Other exception types propagate.
void frmSellerTransactions::showFeedback() {
    try {
        FnEditors::ShowFeedbackType(this, Text(this, QStringLiteral("txtFields_3")),
                                    Text(this, QStringLiteral("txtFields_4")));
    } catch (const lw::Error& e) {
        SetStatusText(e.description());
    }
}

// The auction is shown before the buyer: the feedback is read again once both are.
void frmSellerTransactions::OnDisplayed() { showFeedback(); }

// Falls through to the base class afterwards, so activation is still handled normally and the base
// result is returned.
bool frmSellerTransactions::event(QEvent* e) {
    // A feedback added in its own editor shows when this window is active again.
    if (e->type() == QEvent::WindowActivate)
        showFeedback();
    return EditorForm::event(e);
}

// Checks the pair against SellerTransactions: the same auction may appear with different high
// bidders, but not twice with the same one. The message takes the auction as %1 and the bidder as
// %2.
QStringList frmSellerTransactions::ExtraValidation() const {
    return KeyTaken(this, QStringLiteral("SellerTransactions"),
                    {{"STrn_Auction", "txtFields_3"}, {"STrn_HighBidder", "txtFields_4"}},
                    QStringLiteral("The Auction Number %1 already has a sale to the High Bidder %2."));
}

// Unlike the sales editor, this one has no feedback labels, and its buyer is picked from a list of
// the local users.
frmBidderTransactions::frmBidderTransactions(QWidget* parent)
    : EditorForm(QStringLiteral("frmBidderTransactions"), QStringLiteral("Purchases"),
                 {.tables = QStringLiteral("BidderTransactions")}, parent) {
    AddFields(
        this,
        {
            // Unique by auction and account together (see ExtraValidation), not by auction.
            {"txtFields_1", "Auction",
             "Field;BTrn_Auction;Num;AllowDup;Auction Number;NoNull;TextBox;Auction Number given by eBay;"},
            {"cboFields_102", "User",
             "Field;BTrn_Bidder;Alpha;AllowDup;User;NoNull;ComboBox;The User that Won this Auction;", Input::List},
            {"txtFields_8", "Quantity",
             "Field;BTrn_Quantity;Num;AllowDup;Quantity Purchased;AllowNull;TextBox;Number of Items won;"},
            {"txtFields_2", "Date Paid",
             "Field;BTrn_DatePaid;Date;AllowDup;Date Paid;AllowNull;TextBox;The Date the item was paid for;"},
            {"cboPayMethod", "Payment Method",
             "Field;BTrn_PaymentType;Alpha;AllowDup;Payment Type;AllowNull;TextBox;The type of payment made for item;",
             Input::TypedList, kPaymentMethods, 5},
            {"txtFields_6", "Payment Identification",
             "Field;BTrn_PaymentID;Alpha;AllowDup;Payment Identifier;AllowNull;TextBox;An purchase code or "
             "identifier;"},
            {"txtFields_3", "Date Received",
             "Field;BTrn_DateReceived;Date;AllowDup;Date Received;AllowNull;TextBox;The Date the item was received;"},
            {"txtFields_0", "Shipping",
             "Field;BTrn_Shipping;Num;AllowDup;Shipping;AllowNull;TextBox;The Shipping Cost;"},
            {"txtFields_11", "Sales Tax",
             "Field;BTrn_SalesTax;Num;AllowDup;Sales Tax;AllowNull;TextBox;The Sales Tax (if any);"},
            {"txtFields_12", "Other Costs",
             "Field;BTrn_OtherCost;Num;AllowDup;Other Costs;AllowNull;TextBox;Other Costs for Item;"},
        });
    // The numbers match the suffixes of txtFields_2 (Date Paid) and txtFields_3 (Date Received).
    AddDatePicture(this, 2, false);
    AddDatePicture(this, 3, false);
    AddAuctionPanel(this);
    AddJump(this, "imgViewAuction", "Edit / View Auction", "txtFields_1", "BidderAuction",
            {{"Auc_Item", "txtFields_1"}});
    // The jump uses the account name chosen in cboFields_102 to open its User record.
    AddJump(this, "imgUserView", "Edit / View User Record", "cboFields_102", "User",
            {{"Usr_UserName", "cboFields_102"}});
    // The feedback left for the auction's seller, whose name the panel shows.
    AddCommand(this, "cmdFeedBack", "Feedback Message", [this] {
        // The recipient comes from the panel label lblAuctionData_7 rather than from a field, so
        // the jump depends on ShowAuctionData having filled the panel for the current auction.
        Jump(this, QStringLiteral("FeedBackMessage"),
             {{"FBk_Auction", "txtFields_1"}, {"FBk_Recipient", "lblAuctionData_7"}});
    });
    // Only the panel is refreshed here, since this editor shows no feedback.
    OnTextChanged(this, QStringLiteral("txtFields_1"),
                  [this](const QString& item) { FnEditors::ShowAuctionData(this, item); });
}

// Refills the User list from every row of Users each time the form loads, so accounts added
// elsewhere appear in it.
void frmBidderTransactions::OnFormLoad() {
    FnEditors::FillTextCombo(List(this, QStringLiteral("cboFields_102")),
                             QStringLiteral("SELECT Usr_UserName FROM Users"), QStringLiteral("Usr_UserName"));
}

// The same auction may hold purchases by different accounts, but not two by the same one.
QStringList frmBidderTransactions::ExtraValidation() const {
    return KeyTaken(this, QStringLiteral("BidderTransactions"),
                    {{"BTrn_Auction", "txtFields_1"}, {"BTrn_Bidder", "cboFields_102"}},
                    QStringLiteral("The Auction Number %1 already has a purchase by the User %2."));
}

} // namespace LWEditManager
