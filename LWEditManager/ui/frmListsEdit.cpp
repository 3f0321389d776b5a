/*
 * Builds three table editors on EditorForm: the eMail message editor, the state and sales tax
 * editor and the inventory editor. Each constructor names its form, caption and table, then lays
 * out bound controls through AddFields, whose tag strings carry the column, type, duplicate and
 * null rules, label and control kind. The message editor fills its template and sender lists when
 * the form loads. The tax and inventory editors answer the DeleteRefusal hook with a reason to
 * keep a record, and the inventory editor also checks in ExtraValidation; each returns an empty
 * string or list when it has no objection.
 */
#include "LWEditManager/ui/frmListsEdit.h"

#include "LWEditManager/RecordUses.h"
#include "LWEditManager/TextValues.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/EditorLayout.h"
#include "LWEditManager/ui/FnEditors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWEditManager {

using namespace EditorLayout;

// Entries marked Input::List are combo boxes. Status gets its four fixed choices from the fifth
// entry, while the sender and template lists stay empty until OnFormLoad fills them from the
// database.
frmMailMessages::frmMailMessages(QWidget* parent)
    : EditorForm(QStringLiteral("frmMailMessages"), QStringLiteral("eMail Messages"),
                 {.tables = QStringLiteral("eMailMessages")}, parent) {
    AddFields(
        this,
        {
            {"cboFields_103", "Sender",
             "Field;Mes_Sender;Alpha;AllowDup;Sender;NoNull;ComboBox;Sender of eMail Message;", Input::List},
            // The recipient is required by the table.
            {"txtFields_3", "Recipient",
             "Field;Mes_Recipient;Alpha;AllowDup;Recipient;NoNull;TextBox;Recipient of eMail Message;"},
            {"cboFields_102", "eMail Template",
             "Field;Mes_Template;Alpha;AllowDup;Message Template;NoNull;IndexComboBox;Template used to create eMail "
             "Message;",
             Input::List},
            {"txtFields_0", "Auction Related to eMail (Optional)",
             "Field;Mes_Auction;Num;AllowDup;Auction Number;AllowNull;TextBox;Auction related to eMail (leave blank if "
             "no transaction);"},
            {"cboFields_101", "Status",
             "Field;Mes_Status;Alpha;AllowDup;Status;NoNull;ComboBox;Current Status of eMail Message;", Input::List,
             "WAITING CONFIRMATION|READY TO SEND|SUCCESSFULLY SENT|ERROR SENDING"},
            {"txtFields_2", "Date eMail was Last Sent",
             "Field;Mes_LastSent;Date;AllowDup;Last Sent;AllowNull;TextBox;The last time this email was sent;"},
            {"txtFields_7", "Number of Times Sent",
             "Field;Mes_TimesSent;Num;AllowDup;Times Sent;AllowNull;TextBox;Number of times eMail has been sent;"},
        });
    // Adds a date chooser for txtFields_2, the Last Sent box; true asks for a time as well as a
    // date, matching the Date column it fills.
    AddDatePicture(this, 2, true);
    // Each jump opens the named target ("User" or "eBayUser") at the record whose key column
    // equals the named control's text: the sender combo maps to Usr_UserName and the recipient box
    // to Bid_UserName.
    AddJump(this, "imgUserView", "Edit / View User Record", "cboFields_103", "User",
            {{"Usr_UserName", "cboFields_103"}});
    AddJump(this, "imgeBayUserView", "Edit / View User Record", "txtFields_3", "eBayUser",
            {{"Bid_UserName", "txtFields_3"}});
}

// FillIndexCombo shows each MTp_Name and keys it by MTp_Index, while FillTextCombo lists plain
// user names. Both run at load, so templates and accounts added since the form was built are
// offered.
void frmMailMessages::OnFormLoad() {
    FnEditors::FillIndexCombo(List(this, QStringLiteral("cboFields_102")),
                              QStringLiteral("SELECT * FROM eMailTemplates"), QStringLiteral("MTp_Index"),
                              QStringLiteral("MTp_Name"));
    FnEditors::FillTextCombo(List(this, QStringLiteral("cboFields_103")),
                             QStringLiteral("SELECT Usr_UserName FROM Users"), QStringLiteral("Usr_UserName"));
}

// TxR_State is NoDup and NoNull, so each state appears once; the rate may be left empty.
frmTaxEdit::frmTaxEdit(QWidget* parent)
    : EditorForm(QStringLiteral("frmTaxEdit"), QStringLiteral("States and Sales Tax"),
                 {.tables = QStringLiteral("TaxRates")}, parent) {
    AddFields(this, {
                        {"txtFields_2", "State", "Field;TxR_State;Alpha;NoDup;State;NoNull;TextBox;The State;"},
                        {"txtFields_0", "Tax Rate",
                         "Field;TxR_SalesTax;Num;AllowDup;Tax Rate;AllowNull;TextBox;The Sales Tax for the State;"},
                    });
}

QString frmTaxEdit::DeleteRefusal() const {
    // Reads the record's stored column rather than the box text, so an unsaved edit to the state
    // does not change which state is checked.
    const QString state = StoredValue(this, QStringLiteral("TxR_State")).toString();
    // With no stored state there is nothing to count, and the delete is not refused.
    if (state.isEmpty())
        return {};
    // Accounts and members both refer to their state.
    const RecordUses uses =
        UsesOf(mMain::Connection(), state,
               {{"SELECT COUNT(*) FROM Users WHERE Usr_State = ?", "%1 of your accounts", "%1 of your accounts"},
                {"SELECT COUNT(*) FROM eBayUsers WHERE Bid_State = ?", "%1 of the members", "%1 of the members"}});
    // UsesOf counts the rows in both tables that name the state; no uses leaves the text empty.
    // Both tables use the same singular and plural wording, so a single use still reads "of your
    // accounts".
    if (uses.text.isEmpty())
        return {};
    return QStringLiteral("The state %1 cannot be deleted: %2 use it as their state.  Give them another state first.")
        .arg(state, uses.text);
}

// Inv_Index is NoDup and NoNull: every item needs its own number, and item 0 is the one the checks
// below protect.
frmInventoryEdit::frmInventoryEdit(QWidget* parent)
    : EditorForm(QStringLiteral("frmInventoryEdit"), QStringLiteral("Inventory Editor"),
                 {.tables = QStringLiteral("Inventory")}, parent) {
    AddFields(
        this,
        {
            {"txtData_3", "Inventory Number",
             "Field;Inv_Index;Num;NoDup;Inventory Number;NoNull;TextBox;A Unique Number identifying the inventory "
             "item;"},
            {"txtData_0", "Description",
             "Field;Inv_Description;Alpha;AllowDup;Inventory Description;AllowNull;TextBox;The title or description of "
             "the Inventory Item;"},
            {"txtData_10", "Description 2",
             "Field;Inv_Description2;Alpha;AllowDup;Inventory Description 2;AllowNull;TextBox;A second title or "
             "description of the Inventory Item;"},
            {"txtData_4", "Quantity",
             "Field;Inv_Quantity;Num;AllowDup;Quantity;AllowNull;TextBox;The number of items in inventory;"},
            {"txtData_5", "On Hold",
             "Field;Inv_OnHold;Num;AllowDup;Items on Hold;AllowNull;TextBox;The number of items on hold (in an auction "
             "or to be delivered);"},
            {"txtData_1", "Original Cost",
             "Field;Inv_OriginalCost;Num;AllowDup;Original Cost;AllowNull;TextBox;The original cost of the item;"},
            {"txtData_8", "Suggested Price",
             "Field;Inv_SuggPrice;Num;AllowDup;Suggested Price;AllowNull;TextBox;The suggested sale price of the "
             "item;"},
            {"txtData_2", "Condition",
             "Field;Inv_Condition;Alpha;AllowDup;Condition;AllowNull;TextBox;The condition of the item;"},
            {"txtData_7", "Storage Location",
             "Field;Inv_Location;Alpha;AllowDup;Storage Location;AllowNull;TextBox;The storage location of the item;"},
            {"txtData_6", "Image URL",
             "Field;Inv_ImageURL;Alpha;AllowDup;Image URL;AllowNull;TextBox;An internet URL of a picture of the item;"},
            {"txtData_9", "Attribute 1",
             "Field;Inv_Attrib1;Alpha;AllowDup;Attribute 1;AllowNull;TextBox;An additional field to store "
             "information;"},
            {"txtData_12", "Attribute 2",
             "Field;Inv_Attrib2;Alpha;AllowDup;Attribute 2;AllowNull;TextBox;An additional field to store "
             "information;"},
            {"txtData_13", "Attribute 3",
             "Field;Inv_Attrib3;Alpha;AllowDup;Attribute 3;AllowNull;TextBox;An additional field to store "
             "information;"},
            {"txtData_14", "Attribute 4",
             "Field;Inv_Attrib4;Alpha;AllowDup;Attribute 4;AllowNull;TextBox;An additional field to store "
             "information;"},
            {"txtData_15", "Attribute 5",
             "Field;Inv_Attrib5;Alpha;AllowDup;Attribute 5;AllowNull;TextBox;An additional field to store "
             "information;"},
            {"txtData_16", "Attribute 6",
             "Field;Inv_Attrib6;Alpha;AllowDup;Attribute 6;AllowNull;TextBox;An additional field to store "
             "information;"},
        });
}

namespace {
// True only for a non-null value equal to 0. A null index is not the default item, even though
// toLongLong on a null QVariant would also give 0.
bool isDefaultItem(const QVariant& index) { return !index.isNull() && index.toLongLong() == 0; }
} // namespace

// Refuses the delete only when the stored index is 0; every other item, and a record with no
// stored index, gets an empty string.
QString frmInventoryEdit::DeleteRefusal() const {
    if (!isDefaultItem(StoredValue(this, QStringLiteral("Inv_Index"))))
        return {};
    return QStringLiteral("The inventory item DEFAULT (number 0) cannot be deleted: the program relies on it as the "
                          "item of auctions that name no other.");
}

QStringList frmInventoryEdit::ExtraValidation() const {
    // Applies only while editing the stored item 0. Adding, or editing any other item, returns no
    // message.
    if (!Engine() || !Engine()->Editing() || !isDefaultItem(StoredValue(this, QStringLiteral("Inv_Index"))))
        return {};
    // StoredNumber parses the typed text. A value of 0 passes, while "5", an empty box or text
    // that does not parse gives no usable value and so yields the message.
    const auto typed = StoredNumber(Text(this, QStringLiteral("txtData_3")));
    if (typed && *typed == 0)
        return {};
    return {QStringLiteral("The Inventory Number of the DEFAULT item must stay 0.")};
}

} // namespace LWEditManager
