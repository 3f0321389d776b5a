/*
 * Builds the account, member and black-list editors on EditorForm. fillStates loads the state list
 * from TaxRates into the account and member editors each time their forms load. The account editor
 * keeps its password in a SecretEdit. OnDisplayed warns when the stored password cannot be read,
 * and OnNavigated asks for it again on Edit. ExtraValidation caps its length, and DeleteRefusal
 * keeps accounts that other tables still name. The member editor adds site and black-list commands
 * and refreshes its user panel as the name changes, and the black-list editor accepts only names
 * found among the members.
 */
#include "LWEditManager/ui/frmPeople.h"

#include "LWEditManager/RecordUses.h"
#include "LWEditManager/SitePages.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/Bindings.h"
#include "LWEditManager/ui/EditorLayout.h"
#include "LWEditManager/ui/FnEditors.h"
#include "LWParseEngine/mMain.h"
#include "platform/Prompter.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

namespace LWEditManager {

using namespace EditorLayout;

namespace {

// Sorting by TxR_State lists states alphabetically. Both editors name their state combo
// cboFields_101, so this one helper serves both.
void fillStates(const EditorForm* form) {
    FnEditors::FillTextCombo(List(form, QStringLiteral("cboFields_101")),
                             QStringLiteral("SELECT * FROM [TaxRates] ORDER BY TxR_State"),
                             QStringLiteral("TxR_State"));
}

} // namespace

frmUsersEdit::frmUsersEdit(QWidget* parent)
    : EditorForm(QStringLiteral("frmUsersEdit"), QStringLiteral("Lotwise Users"), {.tables = QStringLiteral("Users")},
                 parent) {
    // The password entry is given Input::Secret; the lookups below expect a SecretEdit under that
    // same name, txtFields_8, and simply do nothing when none is found.
    AddFields(
        this,
        {
            // The user name is the account's key and required.
            {"txtFields_7", "eBay UserName", "Field;Usr_UserName;Alpha;NoDup;UserName;NoNull;TextBox;eBay UserName;"},
            {"txtFields_8", "eBay Password", "Field;Usr_Password;Alpha;AllowDup;Password;NoNull;TextBox;eBay Password;",
             Input::Secret},
            {"txtFields_3", "eMail Address",
             "Field;Usr_EBayEMailAddress;Alpha;AllowDup;eBay eMail Address;AllowNull;TextBox;eMail Address (Must "
             "be Registered with eBay);"},
            {"txtFields_5", "First Name",
             "Field;Usr_FirstName;Alpha;AllowDup;First Name;AllowNull;TextBox;First Name;"},
            {"txtFields_6", "Last Name", "Field;Usr_LastName;Alpha;AllowDup;Last Name;AllowNull;TextBox;Last Name;"},
            {"txtFields_0", "Address",
             "Field;Usr_Address;Alpha;AllowDup;Street Address;AllowNull;TextBox;Street Address;"},
            {"txtFields_1", "City", "Field;Usr_City;Alpha;AllowDup;City;AllowNull;TextBox;City;"},
            {"cboFields_101", "State", "Field;Usr_State;Alpha;AllowDup;State;AllowNull;ComboBox;State or Province;",
             Input::List},
            {"txtFields_12", "Zip Code", "Field;Usr_Zip;Alpha;AllowDup;Zip Code;AllowNull;TextBox;Zip Code;"},
            {"txtFields_2", "Country", "Field;Usr_Country;Alpha;AllowDup;Country;AllowNull;TextBox;Country;"},
            {"txtFields_9", "Phone Number",
             "Field;Usr_Phone;Alpha;AllowDup;Phone Number;AllowNull;TextBox;Phone Number;"},
        });
    SetStatusText(QStringLiteral("BOLD fields are required.  All others are optional."));
}

// Returns true only when the opening selection carries a nonempty whereSort.
bool frmUsersEdit::ShowAddMessage(const RecordSelection& selection) const { return !selection.whereSort.isEmpty(); }

void frmUsersEdit::OnFormLoad() { fillStates(this); }

// Runs each time a record is shown. A stored password marked Unreadable is reported in the status
// text instead of being put in the box; a readable one, or a missing box, changes nothing.
void frmUsersEdit::OnDisplayed() {
    auto* secret = Fields()->findChild<SecretEdit*>(QStringLiteral("txtFields_8"));
    if (secret && secret->stored() == SecretEdit::Stored::Unreadable)
        SetStatusText(QStringLiteral("The stored password of this account cannot be opened on this computer: press "
                                     "Edit and type it again."));
}

// Acts only on the Edit command, once the engine is editing and the stored password is Unreadable.
// Any other command, a missing box or a missing engine returns at once.
void frmUsersEdit::OnNavigated(int index) {
    // A password stored under another user's key (a backup restored from another machine)
    // cannot be opened: it is asked for again, never shown as stored.
    auto* secret = Fields()->findChild<SecretEdit*>(QStringLiteral("txtFields_8"));
    if (index != cEditMaster::Edit || !secret || !Engine() || !Engine()->Editing() ||
        secret->stored() != SecretEdit::Stored::Unreadable)
        return;
    // The prompt names the account from txtFields_7. An answer replaces the box text; without one
    // the box is left as it was. Either way focus moves to the box, so the password can be typed
    // there.
    const auto typed = lw::Prompter::instance().inputSecret(
        QStringLiteral("The stored password of the account %1 cannot be opened on this computer.  Please type the "
                       "account's eBay password.")
            .arg(Text(this, QStringLiteral("txtFields_7"))),
        QStringLiteral("eBay Password"));
    if (typed)
        secret->setText(*typed);
    secret->setFocus();
}

QStringList frmUsersEdit::ExtraValidation() const {
    const auto* secret = Fields()->findChild<SecretEdit*>(QStringLiteral("txtFields_8"));
    // Length is counted with lw::ado::characterCount rather than QString::size. A text of exactly
    // MaxLength still passes, and one character more yields the single message naming the limit.
    if (!secret || lw::ado::characterCount(secret->text()) <= SecretEdit::MaxLength)
        return {};
    return {QStringLiteral("The Password cannot be longer than %1 characters.").arg(SecretEdit::MaxLength)};
}

// Counts rows in five tables that name the stored account. For example, one snipe alone gives
// total 1 and the text "Delete that record first"; one snipe and two purchases give total 3 and
// "Delete them first". An empty account name, or no uses, refuses nothing.
QString frmUsersEdit::DeleteRefusal() const {
    const QString account = StoredValue(this, QStringLiteral("Usr_UserName")).toString();
    if (account.isEmpty())
        return {};
    const RecordUses uses =
        UsesOf(mMain::Connection(), account,
               {{"SELECT COUNT(*) FROM Snipes WHERE Sni_Bidder = ?", "%1 snipe", "%1 snipes"},
                {"SELECT COUNT(*) FROM BidderTransactions WHERE BTrn_Bidder = ?", "%1 purchase", "%1 purchases"},
                {"SELECT COUNT(*) FROM FeedBacks WHERE FBk_Sender = ?", "%1 feedback message", "%1 feedback messages"},
                {"SELECT COUNT(*) FROM eMailMessages WHERE Mes_Sender = ?", "%1 e-mail message", "%1 e-mail messages"},
                {"SELECT COUNT(*) FROM Listings WHERE Lis_Seller = ?", "%1 listing", "%1 listings"}});
    if (uses.text.isEmpty())
        return {};
    return QStringLiteral("The account %1 cannot be deleted: %2 %3 it.  Delete %4 first.")
        .arg(account, uses.text, uses.verb(), uses.total == 1 ? QStringLiteral("that record") : QStringLiteral("them"));
}

// Bid_UserName is NoDup and NoNull, so each member name appears once; the other figures may be
// empty.
frmeBayUsers::frmeBayUsers(QWidget* parent)
    : EditorForm(QStringLiteral("frmeBayUsers"), QStringLiteral("Bidders, Sellers, Other eBay Users"),
                 {.tables = QStringLiteral("eBayUsers")}, parent) {
    AddFields(
        this,
        {
            // The member's name is the row's key and required.
            {"txtFields_8", "UserName", "Field;Bid_UserName;Alpha;NoDup;eBay Username;NoNull;TextBox;eBay Username;"},
            {"txtFields_4", "FeedBack Rating",
             "Field;Bid_FeedBackRating;Num;AllowDup;Feedback Rating;AllowNull;TextBox;Most Recent Feedback Rating;"},
            {"txtFields_3", "eMail Address",
             "Field;Bid_eMailAddress;Alpha;AllowDup;eMail Address;AllowNull;TextBox;eMail Address;"},
            {"txtFields_5", "First Name",
             "Field;Bid_FirstName;Alpha;AllowDup;First Name;AllowNull;TextBox;First Name;"},
            {"txtFields_6", "Last Name", "Field;Bid_LastName;Alpha;AllowDup;Last Name;AllowNull;TextBox;Last Name;"},
            {"txtFields_0", "Address",
             "Field;Bid_Address;Alpha;AllowDup;Street Address;AllowNull;TextBox;Street Address;"},
            {"txtFields_1", "City", "Field;Bid_City;Alpha;AllowDup;City;AllowNull;TextBox;City;"},
            {"cboFields_101", "State", "Field;Bid_State;Alpha;AllowDup;State;AllowNull;ComboBox;State;", Input::List},
            {"txtFields_10", "Zip Code", "Field;Bid_Zip;Alpha;AllowDup;Zip Code;AllowNull;TextBox;Zip Code;"},
            {"txtFields_2", "Country", "Field;Bid_Country;Alpha;AllowDup;Country;AllowNull;TextBox;Country;"},
            {"txtFields_7", "Phone Number",
             "Field;Bid_Phone;Alpha;AllowDup;Phone Number;AllowNull;TextBox;Phone Number;"},
        });
    // Adds the panel that ShowUserData fills for the name in txtFields_8.
    AddUserPanel(this);
    AddCommand(this, "cmdViewAucEBay", "eBay Feedback", [this] {
        // Builds the site's feedback page address with userid set to the name box's current text
        // at the moment of the click, and opens it.
        SitePages::Navigate(
            LWParseEngine::mMain::SiteUrl(LWParseEngine::mMain::SiteHost::Feedback, QStringLiteral("ViewFeedback"),
                                          {{QStringLiteral("userid"), Text(this, QStringLiteral("txtFields_8"))}}));
    });
    AddCommand(this, "cmdSendToBlacklist", "Send to Blacklist", [this] {
        // Opens the "BlackList" target with Blk_UserName taken from this member's name box.
        Jump(this, QStringLiteral("BlackList"), {{"Blk_UserName", "txtFields_8"}});
    });
    // Every change of the name text refreshes the user panel for the new name.
    OnTextChanged(this, QStringLiteral("txtFields_8"),
                  [this](const QString& name) { FnEditors::ShowUserData(this, name); });
}

void frmeBayUsers::OnFormLoad() { fillStates(this); }

frmBlackList::frmBlackList(QWidget* parent)
    : EditorForm(QStringLiteral("frmBlackList"), QStringLiteral("Blacklisted Bidders"),
                 {.tables = QStringLiteral("BlackList")}, parent) {
    AddFields(
        this,
        {
            {"txtFields_3", "UserName",
             "Field;Blk_UserName;Alpha;NoDup;Blacklisted Username;NoNull;TextBox;The Username of the Blacklisted "
             "bidder;"},
            {"txtFields_1", "Maximum Bid Allowed",
             "Field;Blk_MaxBid;Num;AllowDup;Maximum Bid;AllowNull;TextBox;Maximum Bid User is Authorized to place;"},
            {"txtFields_2", "Notes",
             "Field;Blk_Notes;Alpha;AllowDup;Notes;AllowNull;TextBox;Any comments on the bidder;"},
        });
    // The picture opens the "eBayUser" target at the member whose Bid_UserName equals the
    // black-listed name.
    AddJump(this, "imgeBayUserView", "Edit / View User Record", "txtFields_3", "eBayUser",
            {{"Bid_UserName", "txtFields_3"}});
}

QStringList frmBlackList::ExtraValidation() const {
    // The name is trimmed before the lookup, so surrounding spaces do not make a listed member
    // look unknown. An empty name or no connection adds no message here.
    const QString name = Text(this, QStringLiteral("txtFields_3")).trimmed();
    const auto connection = mMain::Connection();
    if (name.isEmpty() || !connection)
        return {};
    const auto members =
        connection->Execute(QStringLiteral("SELECT COUNT(*) FROM eBayUsers WHERE Bid_UserName = ?"), {name});
    // A count of at least one passes. A count of zero, or a recordset with no row, yields the one
    // message naming the bidder.
    if (!members->Eof() && members->Collect(0).toInt() > 0)
        return {};
    return {QStringLiteral("The Blacklisted Username %1 is not one of the members: add the bidder as a member "
                           "(Bidders, Sellers, Other eBay Users) first.")
                .arg(name)};
}

} // namespace LWEditManager
