// The transaction, people, auction-record, message, tax and inventory editors, one table:
// each record kind opens its window under its caption, refuses a bad field with its message,
// offers its lists, carries its jump buttons and opens the related editor on the related
// record; each date picture opens the date chooser on its field, whose choice the field then
// holds in the form the editor reads.
#include "EditorStandIns.h"
#include "LWEditManager/TextValues.h"
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "LWEditManager/ui/tCal.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// One control given a text, and a control of the opened editor expected to show it.
struct Carry {
    // Object name of the control in the first editor that receives `value` before the jump is
    // followed; type() decides how the text is put in.
    const char* source;
    const char* value;
    // Object name of a line edit in the opened editor, whose text must then equal `value` exactly.
    const char* target;
};

// One row of the table that EachKindOpensRefusesListsAndJumps walks: the editor kind passed to
// EditRecords, the object name of its top-level window, and the window title expected.
struct EditorCase {
    const char* kind;
    const char* form;
    const char* caption;
    // A field made bad ("" empties it) and the reason the save gives.
    const char* field;
    const char* bad;
    // Only has to be contained in the validation prompt's text, so the prompt may say more around
    // it.
    const char* reason;
    // A list and its entries, "a|b"; "<states>" for the states of TaxRates; none: nullptr.
    const char* list;
    // Compared with every item of the combo box in order, joined by '|'.
    const char* entries;
    // Every jump picture or button of the form, "a|b".
    const char* jumps;
    // One jump followed: the button, the form it opens, whether that form asks to add a
    // record (nothing matched), and what it carries across.
    const char* follow;
    const char* opens;
    // When true, a Yes answer is queued before the jump is clicked, because the add prompt comes
    // during the click.
    bool asks;
    // Applied only when follow is set; empty for rows that follow nothing.
    std::vector<Carry> carried;
    // The date pictures, "imgChooseDate_<n>" (a date) or "imgChooseDateTime_<n>" (a date and
    // time) beside txtFields_<n>, "a|b"; none: nullptr.
    const char* dates = nullptr;
};

// Payment entries shared by the seller and bidder transaction rows, matched in exactly this order.
const char* const kPayments = "PayPal|Personal Check|Money Order|MasterCard|Visa|Other";

// Built once as a function-local static and returned by reference, so the table lives for the
// whole run. Rows that stop before `dates` take its nullptr default, which the date loop turns
// into no pictures.
const std::vector<EditorCase>& cases() {
    static const std::vector<EditorCase> all = {
        {"SellerTransaction",
         "frmSellerTransactions",
         "Seller Transaction Editor",
         "txtFields_3",
         "12ab",
         "The Auction Number must be numeric.",
         "cboFields_101",
         kPayments,
         "imgViewAuction|imgeBayUserView|cmdFeedBack",
         "cmdFeedBack",
         "frmFeedBacks",
         true,
         {{"txtFields_3", "555", "txtFields_0"}, {"txtFields_4", "o'hara", "txtFields_3"}},
         "imgChooseDate_1|imgChooseDate_2"},
        {"BidderTransaction",
         "frmBidderTransactions",
         "Purchases",
         "txtFields_2",
         "not a date",
         "The Date Paid must be a proper date.",
         "cboPayMethod",
         kPayments,
         "imgViewAuction|imgUserView|cmdFeedBack",
         "imgUserView",
         "frmUsersEdit",
         false,
         {{"cboFields_102", "bob", "txtFields_7"}},
         "imgChooseDate_2|imgChooseDate_3"},
        {"User",
         "frmUsersEdit",
         "Lotwise Users",
         "txtFields_7",
         "",
         "The UserName cannot be empty.",
         "cboFields_101",
         "<states>",
         "",
         nullptr,
         nullptr,
         false,
         {}},
        {"eBayUser",
         "frmeBayUsers",
         "Bidders, Sellers, Other eBay Users",
         "txtFields_4",
         "x",
         "The Feedback Rating must be numeric.",
         "cboFields_101",
         "<states>",
         "cmdViewAucEBay|cmdSendToBlacklist",
         "cmdSendToBlacklist",
         "frmBlackList",
         true,
         {{"txtFields_8", "mary", "txtFields_3"}}},
        {"BlackList",
         "frmBlackList",
         "Blacklisted Bidders",
         "txtFields_3",
         "",
         "The Blacklisted Username cannot be empty.",
         nullptr,
         nullptr,
         "imgeBayUserView",
         "imgeBayUserView",
         "frmeBayUsers",
         true,
         {{"txtFields_3", "mary", "txtFields_8"}}},
        {"BidHistory",
         "frmBidHistory",
         "Auction Bids",
         "txtFields_4",
         "q",
         "The Quantity Bid On must be numeric.",
         nullptr,
         nullptr,
         "imgAuctionView|imgeBayUserView",
         "imgeBayUserView",
         "frmeBayUsers",
         true,
         {{"txtFields_0", "sam", "txtFields_8"}},
         "imgChooseDateTime_1"},
        {"Cancellation",
         "frmCancellations",
         "Cancellations",
         "txtFields_2",
         "2026-02-30",
         "The Date of Cancellation must be a proper date.",
         "cboFields_101",
         "Waiting Confirmation|Ready to Send|Successfully Executed|Error Executing",
         "imgViewAuction|imgeBayUserView",
         "imgeBayUserView",
         "frmeBayUsers",
         true,
         {{"txtFields_5", "sam", "txtFields_8"}},
         "imgChooseDateTime_2"},
        {"Relisting",
         "frmRelistings",
         "Relistings",
         "txtFields_1",
         "next week",
         "The Date Relisted must be a proper date.",
         "cboFields_101",
         "Waiting Confirmation|Ready to Execute|Successfully Executed|Error Executing",
         "imgViewAuction",
         nullptr,
         nullptr,
         false,
         {},
         "imgChooseDateTime_1"},
        {"FeedBackMessage",
         "frmFeedBacks",
         "FeedBack Messages",
         "txtFields_0",
         "",
         "The Auction Number cannot be empty.",
         "cboFields_103",
         "POSITIVE|NEUTRAL|NEGATIVE",
         "imgUserView|imgeBayUserView",
         "imgUserView",
         "frmUsersEdit",
         false,
         {{"cboFields_102", "alice", "txtFields_7"}},
         "imgChooseDateTime_1"},
        {"eMailMessage",
         "frmMailMessages",
         "eMail Messages",
         "txtFields_3",
         "",
         "The Recipient cannot be empty.",
         "cboFields_101",
         "WAITING CONFIRMATION|READY TO SEND|SUCCESSFULLY SENT|ERROR SENDING",
         "imgUserView|imgeBayUserView",
         "imgeBayUserView",
         "frmeBayUsers",
         true,
         {{"txtFields_3", "mary", "txtFields_8"}},
         "imgChooseDateTime_2"},
        {"TaxRate",
         "frmTaxEdit",
         "States and Sales Tax",
         "txtFields_0",
         "high",
         "The Tax Rate must be numeric.",
         nullptr,
         nullptr,
         "",
         nullptr,
         nullptr,
         false,
         {}},
        {"InventoryItem",
         "frmInventoryEdit",
         "Inventory Editor",
         "txtData_3",
         "x1",
         "The Inventory Number must be numeric.",
         nullptr,
         nullptr,
         "",
         nullptr,
         nullptr,
         false,
         {}},
    };
    return all;
}

// Opens each editor through cEditManager on the fixture's `conn`, finds its windows by object
// name, and answers every prompt through `prompts`.
class Editors : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        // alice and bob are the names the carried cboFields_102 entries select; type() picks a
        // combo item by its text, and findText gives -1 for a missing name, which would leave the
        // combo with nothing selected.
        addUser(QStringLiteral("alice"));
        addUser(QStringLiteral("bob"));
    }
    void TearDown() override {
        // Closes any editor or date chooser a failed assertion left open before the base teardown
        // runs.
        lw::test::CloseEditorWindows();
        EditFixture::TearDown();
    }
    // Returns the first visible top-level widget with that object name, cast to EditorForm; a
    // hidden window of the same name is passed over, and a match that is no EditorForm yields
    // null.
    static EditorForm* window(const char* form) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(form) && w->isVisible())
                return qobject_cast<EditorForm*>(w);
        return nullptr;
    }
    // Line edits take the text as is; for combo boxes an empty text clears the selection with
    // index -1, and any other text selects the item whose text matches. Other widgets, or null,
    // are left untouched.
    static void type(QWidget* control, const QString& text) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(control); combo && text.isEmpty())
            combo->setCurrentIndex(-1);
        else if (combo)
            combo->setCurrentIndex(combo->findText(text));
    }
    // Reads every TxR_State of TaxRates in sorted order and joins them with '|', giving the text
    // that "<states>" rows compare their combo against.
    QString states() {
        QStringList all;
        auto rs = conn->Execute(QStringLiteral("SELECT TxR_State FROM TaxRates ORDER BY TxR_State"));
        // Collect(0) reads the only selected column of the current row.
        for (; !rs->Eof(); rs->MoveNext())
            all << rs->Collect(0).toString();
        return all.join('|');
    }
    // Scripted answers for the editors' prompts: each answer is queued before the action that
    // prompts, and last() gives the prompt last shown.
    lw::test::ScopedPrompter prompts;
};

TEST_F(Editors, EachKindOpensRefusesListsAndJumps) {
    // Every window is closed at the end of each pass, so each row starts with no editor open.
    for (const EditorCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        prompts.prompter.answer(lw::PromptAnswer::Yes); // add a record: nothing matches
        // " WHERE 1=0" matches no row, so the editor asks to add a record; the Yes queued above
        // makes it open in adding mode, which the checks below confirm.
        cEditManager().EditRecords(QStringLiteral(" WHERE 1=0"), QString::fromLatin1(c.kind), conn);
        EditorForm* form = window(c.form);
        ASSERT_TRUE(form);
        EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(c.caption));
        ASSERT_TRUE(form->Engine() && form->Engine()->Adding());

        QWidget* field = form->findChild<QWidget*>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field) << c.field;
        // For SellerTransaction, txtFields_3 receives "12ab" and the save must refuse it as not
        // numeric; an empty `bad` clears the field instead.
        type(field, QString::fromLatin1(c.bad));
        // Ok dismisses the validation message that the save raises.
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        form->NavButton(cEditMaster::Save)->click();
        EXPECT_EQ(prompts.prompter.last().title, "Validation error");
        EXPECT_TRUE(prompts.prompter.last().text.contains(QString::fromLatin1(c.reason)))
            << prompts.prompter.last().text.toStdString();

        // For "imgChooseDate_2", withTime is false and the box is txtFields_2, since section('_',
        // 1) gives "2". A null `dates` gives an empty string, so the loop body never runs.
        for (const QString& picture : QString::fromLatin1(c.dates).split('|', Qt::SkipEmptyParts)) {
            SCOPED_TRACE(picture.toStdString());
            const bool withTime = picture.startsWith(QLatin1String("imgChooseDateTime_"));
            auto* box = form->findChild<QLineEdit*>(QStringLiteral("txtFields_") + picture.section('_', 1));
            auto* button = form->findChild<QAbstractButton*>(picture);
            ASSERT_TRUE(box && button);
            // The chooser must open on the date already in the field, so the field is filled
            // first: 2026-05-06, plus 07:08:09 for date-and-time pictures.
            box->setText(withTime ? QStringLiteral("2026-05-06 07:08:09") : QStringLiteral("2026-05-06"));
            button->click();
            frmDateChooser* chooser = frmDateChooser::Open();
            ASSERT_TRUE(chooser && chooser->isVisible());
            EXPECT_EQ(chooser->Calendar()->Value(), QDate(2026, 5, 6)); // opened on this field
            auto* hour = chooser->findChild<QComboBox*>(QStringLiteral("cboHour"));
            ASSERT_TRUE(hour);
            // The hour list is enabled only for date-and-time pictures.
            EXPECT_EQ(hour->isEnabled(), withTime);
            chooser->Calendar()->SetValue(QDate(2026, 4, 1));
            if (withTime) {
                // Index 7 shows the field's hour 07 was loaded; choosing 14 then changes only the
                // hour, so the field must read 14:08:09 with minutes and seconds kept.
                EXPECT_EQ(hour->currentIndex(), 7);
                hour->setCurrentIndex(14);
            }
            auto* select = chooser->findChild<QAbstractButton*>(QStringLiteral("cmdOk"));
            ASSERT_TRUE(select);
            select->click();
            // A date-only picture gives midnight, so ParseDate of "2026-04-01" must equal
            // 2026-04-01 00:00.
            const QDateTime chosen(QDate(2026, 4, 1), withTime ? QTime(14, 8, 9) : QTime(0, 0));
            EXPECT_EQ(box->text(), withTime ? QStringLiteral("2026-04-01 14:08:09") : QStringLiteral("2026-04-01"));
            EXPECT_EQ(ParseDate(box->text()), std::optional<QDateTime>(chosen));
        }

        if (c.list) {
            auto* list = form->findChild<QComboBox*>(QString::fromLatin1(c.list));
            ASSERT_TRUE(list) << c.list;
            QStringList entries;
            for (int i = 0; i < list->count(); ++i)
                entries << list->itemText(i);
            // "<states>" is compared against the live TaxRates list rather than a fixed string.
            const QString expected = QLatin1String(c.entries) == QLatin1String("<states>") ? states() : c.entries;
            EXPECT_EQ(entries.join('|'), expected);
        }
        // Only checks that each named button exists; none is clicked here. An empty or null
        // `jumps` checks nothing.
        for (const QString& jump : QString::fromLatin1(c.jumps).split('|', Qt::SkipEmptyParts))
            EXPECT_TRUE(form->findChild<QAbstractButton*>(jump)) << jump.toStdString();

        if (c.follow) {
            // Sources are filled before the jump so the opened editor starts from these values;
            // for SellerTransaction 555 must reach txtFields_0 of frmFeedBacks, and o'hara, quote
            // and all, must arrive unchanged in txtFields_3.
            for (const Carry& carry : c.carried)
                type(form->findChild<QWidget*>(QString::fromLatin1(carry.source)), QString::fromLatin1(carry.value));
            if (c.asks)
                prompts.prompter.answer(lw::PromptAnswer::Yes);
            auto* jump = form->findChild<QAbstractButton*>(QString::fromLatin1(c.follow));
            ASSERT_TRUE(jump);
            jump->click();
            // window() returns only visible windows, so a jump that opens nothing fails here.
            EditorForm* opened = window(c.opens);
            ASSERT_TRUE(opened) << c.opens;
            for (const Carry& carry : c.carried) {
                auto* shown = opened->findChild<QLineEdit*>(QString::fromLatin1(carry.target));
                ASSERT_TRUE(shown) << carry.target;
                EXPECT_EQ(shown->text(), QString::fromLatin1(carry.value)) << carry.target;
            }
        }
        // Undo drops the record added at the start of the pass before the windows close.
        form->NavButton(cEditMaster::Undo)->click();
        EditorForms::CloseAll();
        // Deferred deletes are flushed so closed windows are gone before the next row looks its
        // window up by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Editors, PanelFrameHelpAndTheFeedbackPageFollowTheMemberShown) {
    // A local linker whose Navigate signal records each address it is asked to show; it is
    // installed for this test and unset at the end.
    LWTypeLibrary::cLinker linker;
    QStringList shown;
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::Navigate, [&](QString& url) { shown << url; });
    mMain::SetLinker(&linker);
    addEBayUser(QStringLiteral("mary"));
    addAuction(QStringLiteral("77"), QStringLiteral("mary"), 10, 1);
    // A seller transaction naming mary as high bidder on auction 77, so her panel has a purchase
    // to show.
    exec(QStringLiteral("INSERT INTO SellerTransactions (STrn_Auction, STrn_HighBidder) VALUES ('77', 'mary')"));
    cEditManager().EditRecords(QStringLiteral(" WHERE Bid_UserName='mary'"), QStringLiteral("eBayUser"), conn);
    EditorForm* form = window("frmeBayUsers");
    ASSERT_TRUE(form);
    // Both figures come from auction 77 and its transaction row added above: 10 in lblUserData_3
    // and "(1)", in brackets, in lblUserData_4.
    EXPECT_EQ(form->findChild<QLabel*>("lblUserData_3")->text(), "10"); // her unpaid purchase
    EXPECT_EQ(form->findChild<QLabel*>("lblUserData_4")->text(), "(1)");
    QWidget* frame = form->findChild<QWidget*>("Frame_101"); // around the state list
    ASSERT_TRUE(frame);
    QEvent enter(QEvent::Enter);
    // The Enter event is sent synchronously, so the status text is already set by the next check;
    // the help shown is the state list's.
    QApplication::sendEvent(frame, &enter);
    EXPECT_EQ(form->StatusText(), "State"); // the list's help
    form->findChild<QAbstractButton*>("cmdViewAucEBay")->click();
    // Clicking the button must navigate exactly once.
    ASSERT_EQ(shown.size(), 1);
    // Only the end of the address is checked, so the host before /aw-cgi is left open; userid must
    // carry the shown member's name.
    EXPECT_TRUE(shown[0].endsWith("/aw-cgi/eBayISAPI.dll?ViewFeedback&userid=mary")) << shown[0].toStdString();
    // Unsets the linker so that nothing later uses this local object after it is destroyed.
    mMain::SetLinker(nullptr);
}

} // namespace
