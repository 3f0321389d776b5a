// What a user types in the editors is kept as typed or refused with a message: never doubled
// through a blank, dropped as "saved", shown from a record that is gone, left from the record
// shown before, written by a chooser after the record was saved, or cut without a word.
#include "EditorStandIns.h"

#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/Bindings.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// Opens editors on the fixture's database as user alice. It also keeps a second connection to the
// same file, so that a test can change rows while an editor is open on them.
class TypedValues : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        addUser(QStringLiteral("alice"));
        other = lw::ado::Connection::create();
        other->Open(home.file(QStringLiteral("database.mdb")));
    }
    void TearDown() override {
        // Closes a date chooser that is still open, then closes every form and runs the pending
        // deferred deletions, so that no window lives on into the next test; the second connection
        // is released before the fixture's own teardown runs.
        if (auto* chooser = frmDateChooser::Open())
            chooser->close();
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        other.reset();
        EditFixture::TearDown();
    }
    EditorForm* open(const QString& kind, const QString& whereSort) {
        return lw::test::OpenEditor(kind, whereSort, conn);
    }
    // Returns null when the form has no child of type T with that object name, which is why
    // callers assert on the result before they use it.
    template <class T = QLineEdit> static T* child(EditorForm* form, const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    static void click(EditorForm* form, int nav) { form->NavButton(nav)->click(); }
    // The last question's title and text; empty when none was asked.
    QString lastTitle() const { return prompts.prompter.asked().empty() ? QString() : prompts.prompter.last().title; }
    QString lastText() const { return prompts.prompter.asked().empty() ? QString() : prompts.prompter.last().text; }
    static bool enabled(EditorForm* form, int nav) { return form->NavButton(nav)->isEnabled(); }
    // For a combo box, this selects the entry whose text matches; when none matches, findText
    // gives -1 and the box is left with no selection. Other widget types are left untouched.
    static void type(QWidget* control, const QString& text) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(text);
        else if (auto* list = qobject_cast<QComboBox*>(control))
            list->setCurrentIndex(list->findText(text));
    }

    lw::test::ScopedPrompter prompts;
    lw::ado::ConnectionPtr other; // another writer of the same database
};

// Each case types a value that differs from a stored one only in surrounding blanks or letter
// case, for example 'bob ' or ' BOB' against the stored 'bob'. Saving must refuse it as a
// duplicate and leave exactly one row holding that value.
TEST_F(TypedValues, TheDuplicateTestJudgesTheTextAsSavingWritesIt) {
    addEBayUser(QStringLiteral("bob"));
    exec(QStringLiteral("INSERT INTO BlackList (Blk_UserName) VALUES ('bob')"));
    const struct {
        const char* kind;
        const char* control;
        const char* typed;
        const char* reason;
        const char* count; // rows of the value, read back
    } cases[] = {
        {"BlackList", "txtFields_3", "bob ", "The Blacklisted Username already exists.",
         "SELECT COUNT(*) FROM BlackList WHERE Blk_UserName = 'bob'"},
        {"BlackList", "txtFields_3", " BOB", "The Blacklisted Username already exists.",
         "SELECT COUNT(*) FROM BlackList WHERE Blk_UserName = 'bob'"},
        {"TaxRate", "txtFields_2", "CA  ", "The State already exists.",
         "SELECT COUNT(*) FROM TaxRates WHERE TxR_State = 'CA'"},
        {"eBayUser", "txtFields_8", " bob ", "The eBay Username already exists.",
         "SELECT COUNT(*) FROM eBayUsers WHERE Bid_UserName = 'bob'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.typed + "'");
        EditorForm* form = open(QString::fromLatin1(c.kind), QString());
        ASSERT_TRUE(form);
        click(form, cEditMaster::New);
        type(child<QWidget>(form, c.control), QString::fromLatin1(c.typed));
        // The Ok answer is queued before Save, so the validation message that the save raises is
        // answered from the script and does not wait for a user.
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(form, cEditMaster::Save);
        EXPECT_EQ(lastTitle(), "Validation error");
        EXPECT_TRUE(lastText().contains(QString::fromLatin1(c.reason)))
            << lastText().toStdString();
        EXPECT_TRUE(form->Engine()->Adding()); // the typed values stay
        EXPECT_EQ(readBack(QString::fromLatin1(c.count)).toInt(), 1);
        // Undo ends the addition before the form is closed; the posted deferred deletions are then
        // run, so the closed form is gone before the next case opens its own.
        click(form, cEditMaster::Undo);
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The typed '123' replaces the stored '0123' without any question. It is kept as text, with no
// leading zero added back and no numeric rewriting, in both the box and the table.
TEST_F(TypedValues, AnItemNumberIsWrittenAsTyped) {
    addWatch(QStringLiteral("0123"));
    EditorForm* form = open(QStringLiteral("WatchAuction"), QStringLiteral(" WHERE WAuc_Item='0123'"));
    ASSERT_TRUE(form);
    click(form, cEditMaster::Edit);
    child(form, "txtFields_1")->setText(QStringLiteral("123"));
    click(form, cEditMaster::Save); // no question: it is written
    EXPECT_FALSE(form->Engine()->Editing());
    EXPECT_EQ(child(form, "txtFields_1")->text(), "123");
    EXPECT_EQ(readBack(QStringLiteral("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '123'")).toInt(), 1);
    EXPECT_EQ(readBack(QStringLiteral("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '0123'")).toInt(), 0);
}

TEST_F(TypedValues, ARecordDeletedElsewhereIsSaidAndARealRecordOrNoneIsShown) {
    // The filter and sort make NV the first record shown, with OR next and WY last, so a Next
    // click lands on the record that the other connection deleted.
    EditorForm* form = open(QStringLiteral("TaxRate"),
                            QStringLiteral(" WHERE TxR_State IN ('NV', 'OR', 'WY') ORDER BY TxR_State"));
    ASSERT_TRUE(form);
    QLineEdit* state = child(form, "txtFields_2");
    ASSERT_EQ(state->text(), "NV");

    // Moving onto a record another writer removed shows the next real one.
    other->Execute(QStringLiteral("DELETE FROM TaxRates WHERE TxR_State = 'OR'"));
    // Each click below that meets a missing record asks one question, so an Ok answer is queued
    // before each of them.
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(form, cEditMaster::Next);
    EXPECT_EQ(lastTitle(), "Record Not Found");
    EXPECT_EQ(state->text(), "WY");
    EXPECT_TRUE(state->isReadOnly());
    EXPECT_TRUE(enabled(form, cEditMaster::Edit));
    EXPECT_TRUE(enabled(form, cEditMaster::Previous));
    EXPECT_FALSE(enabled(form, cEditMaster::Next)); // WY is the last one left

    // Editing a record that is gone, with none left: an empty form, only New enabled.
    other->Execute(QStringLiteral("DELETE FROM TaxRates WHERE TxR_State IN ('NV', 'WY')"));
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(form, cEditMaster::Edit);
    EXPECT_EQ(lastTitle(), "Record Not Found");
    EXPECT_FALSE(form->Engine()->Editing());
    EXPECT_EQ(state->text(), "");
    EXPECT_TRUE(state->isReadOnly());
    EXPECT_TRUE(enabled(form, cEditMaster::New));
    for (int nav : {cEditMaster::Edit, cEditMaster::Delete, cEditMaster::Save, cEditMaster::Previous})
        EXPECT_FALSE(enabled(form, nav)) << nav;
    // Every queued answer has been used up by the two Record Not Found messages.
    EXPECT_EQ(prompts.prompter.pending(), 0);
}

// Every record of the editor deleted elsewhere, the one shown included: moving on finds none
// left. The form is empty and locked with only New enabled, not an empty record that could
// be edited, deleted or moved from.
TEST_F(TypedValues, MovingOnWhenEveryRecordWasDeletedElsewhereShowsNoRecord) {
    const struct {
        const char* name;
        // First needs no extra click, because the editor opens on the first record of its sorted
        // filter.
        int start; // the move that shows the record the user is on
        int nav;   // the move (or delete) that finds none left
        const char* shown;
    } cases[] = {{"next from the first", cEditMaster::First, cEditMaster::Next, "NV"},
                 {"last from the first", cEditMaster::First, cEditMaster::Last, "NV"},
                 {"previous from the last", cEditMaster::Last, cEditMaster::Previous, "WY"},
                 {"first from the last", cEditMaster::Last, cEditMaster::First, "WY"},
                 {"delete the first", cEditMaster::First, cEditMaster::Delete, "NV"},
                 {"delete the last", cEditMaster::Last, cEditMaster::Delete, "WY"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both rows back at the start of each case, because the previous case deleted them;
        // OR IGNORE keeps the insert from failing when a row is already there.
        exec(QStringLiteral("INSERT OR IGNORE INTO TaxRates (TxR_State) VALUES ('NV'), ('WY')"));
        EditorForm* form =
            open(QStringLiteral("TaxRate"), QStringLiteral(" WHERE TxR_State IN ('NV', 'WY') ORDER BY TxR_State"));
        ASSERT_TRUE(form);
        if (c.start == cEditMaster::Last)
            click(form, cEditMaster::Last);
        QLineEdit* state = child(form, "txtFields_2");
        ASSERT_EQ(state->text(), c.shown);
        // The move is checked as enabled before the rows vanish, so a disabled button afterwards
        // shows that the engine changed it.
        ASSERT_TRUE(enabled(form, c.nav));

        other->Execute(QStringLiteral("DELETE FROM TaxRates WHERE TxR_State IN ('NV', 'WY')"));
        // Clearing the prompter makes the size check below count only the questions asked by this
        // one click.
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(form, c.nav);
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(lastTitle(), "Record Not Found");
        EXPECT_EQ(state->text(), "");
        EXPECT_TRUE(state->isReadOnly());
        EXPECT_TRUE(enabled(form, cEditMaster::New));
        for (int nav : {cEditMaster::First, cEditMaster::Previous, cEditMaster::Next, cEditMaster::Last,
                        cEditMaster::Edit, cEditMaster::Delete, cEditMaster::Save, cEditMaster::Undo})
            EXPECT_FALSE(enabled(form, nav)) << nav;
        EXPECT_FALSE(form->Engine()->Editing());
        EXPECT_FALSE(form->Engine()->Records().HasCurrent());
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TypedValues, AListThatFailedToFillIsFilledAtTheNextOpening) {
    exec(QStringLiteral("INSERT INTO eMailTemplates (MTp_Name) VALUES ('Thanks')"));
    // The first opening meets a database that does not answer.
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    // A new connection that was never opened stands for a database that does not answer, so this
    // first opening cannot fill its lists and reports an error.
    cEditManager().EditRecords(QString(), QStringLiteral("eMailMessage"), lw::ado::Connection::create());
    EXPECT_EQ(lastTitle(), "Record Editor Error");
    prompts.prompter.answer(lw::PromptAnswer::Yes); // no message yet: add one
    EditorForm* form = open(QStringLiteral("eMailMessage"), QStringLiteral(" WHERE 1=0"));
    ASSERT_TRUE(form);
    auto* templates = child<QComboBox>(form, "cboFields_102");
    ASSERT_TRUE(templates);
    // The template added before the failed opening is now present as the last entry, so the list
    // was filled at this opening.
    EXPECT_EQ(templates->findText(QStringLiteral("Thanks")), templates->count() - 1);
    EXPECT_GT(templates->count(), 0);
    auto* senders = child<QComboBox>(form, "cboFields_103");
    ASSERT_TRUE(senders);
    EXPECT_EQ(senders->findText(QStringLiteral("alice")), 0);
    // Undo ends the addition that the Yes answer started, leaving no unsaved record behind.
    click(form, cEditMaster::Undo);
}

TEST_F(TypedValues, ANewRecordStartsItsListsFromTheColumnDefaultOrEmpty) {
    addEBayUser(QStringLiteral("mary"));
    exec(QStringLiteral("INSERT INTO eMailTemplates (MTp_Name) VALUES ('Thanks')"));
    // The template's index is read back and stored on the message, so that the message's stored
    // record shows Thanks in its template list.
    const QVariant templateIndex = scalar(QStringLiteral("SELECT MTp_Index FROM eMailTemplates WHERE MTp_Name='Thanks'"));
    exec(QStringLiteral("INSERT INTO eMailMessages (Mes_Sender, Mes_Recipient, Mes_Template) VALUES ('alice', 'mary', ?)"),
         {templateIndex});
    exec(QStringLiteral("INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (7, 'lamp')"));
    addAuction(QStringLiteral("900"), QStringLiteral("alice"));
    exec(QStringLiteral("INSERT INTO SellerAuctions (SAuc_Item, SAuc_InventoryIndex) VALUES ('900', 7)"));
    const struct {
        const char* kind;
        const char* list;
        const char* shown; // the entry of the stored record
    } cases[] = {
        {"eMailMessage", "cboFields_102", "Thanks"},
        {"SellerAuction", "cboFields_101", "lamp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EditorForm* form = open(QString::fromLatin1(c.kind), QString());
        ASSERT_TRUE(form);
        auto* list = child<QComboBox>(form, c.list);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->currentText(), c.shown);
        click(form, cEditMaster::New);
        // After New, the list shows no entry at all: it does not keep the entry of the record
        // shown before.
        EXPECT_EQ(list->currentIndex(), -1);
        click(form, cEditMaster::Undo);
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // So the message's required template is asked for.
    EditorForm* form = open(QStringLiteral("eMailMessage"), QString());
    ASSERT_TRUE(form);
    click(form, cEditMaster::New);
    // The sender is chosen and the recipient typed, but the template list stays at -1, so the
    // template is the only required value missing.
    type(child<QWidget>(form, "cboFields_103"), QStringLiteral("alice"));
    child(form, "txtFields_3")->setText(QStringLiteral("mary"));
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(form, cEditMaster::Save);
    EXPECT_EQ(lastTitle(), "Validation error");
    EXPECT_TRUE(lastText().contains("The Message Template cannot be empty."))
        << lastText().toStdString();
    // The refused save added nothing: only the message inserted at the start exists.
    EXPECT_EQ(readBack(QStringLiteral("SELECT COUNT(*) FROM eMailMessages")).toInt(), 1);
    click(form, cEditMaster::Undo);
}

TEST_F(TypedValues, TheSalesFeedbackFollowsTheBuyerOfEveryRecordShown) {
    addAuction(QStringLiteral("77"));
    for (const char* buyer : {"ann", "ben", "cat"}) {
        addEBayUser(QString::fromLatin1(buyer));
        exec(QStringLiteral("INSERT INTO SellerTransactions (STrn_Auction, STrn_HighBidder) VALUES ('77', ?)"),
             {QString::fromLatin1(buyer)});
    }
    // ann gets a negative feedback and cat a neutral one, while ben gets none, so each of the
    // three records shown should bring a different label to the front.
    for (const auto& [buyer, type] : {std::pair{"ann", "NEGATIVE"}, std::pair{"cat", "NEUTRAL"}})
        exec(QStringLiteral("INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText, "
                            "FBk_FeedBackType, FBk_Status) VALUES ('77', ?, 'alice', 't', ?, 'Ready to Send')"),
             {QString::fromLatin1(buyer), QString::fromLatin1(type)});
    EditorForm* form = open(QStringLiteral("SellerTransaction"),
                            QStringLiteral(" WHERE STrn_Auction='77' ORDER BY STrn_HighBidder"));
    ASSERT_TRUE(form);
    // The front label is taken to be the last QLabel among fraFeedback's children, since Qt keeps
    // children in the order they were added; a missing frame or a frame with no label gives an
    // empty name.
    auto front = [&] {
        QWidget* place = form->findChild<QWidget*>(QStringLiteral("fraFeedback"));
        const auto children = place ? place->children() : QObjectList();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if (qobject_cast<QLabel*>(*it))
                return (*it)->objectName();
        return QString();
    };
    EXPECT_EQ(front(), "lblneg"); // ann
    click(form, cEditMaster::Next);
    EXPECT_EQ(front(), "lblNone"); // ben: none left for him
    click(form, cEditMaster::Next);
    EXPECT_EQ(front(), "lblneutral"); // cat
    // Coming back to the first record shows ann's label again, so the label follows the record
    // even when that record is revisited.
    click(form, cEditMaster::First);
    EXPECT_EQ(front(), "lblneg");
}

TEST_F(TypedValues, TheDateChooserWritesOnlyIntoABoxStillBeingEdited) {
    addAuction(QStringLiteral("500"));
    exec(QStringLiteral("INSERT INTO BidderTransactions (BTrn_Auction, BTrn_Bidder) VALUES ('500', 'alice')"));
    // Runs once with the edit ended by Save and once with it ended by Undo, with the chooser still
    // open in both runs.
    for (const int ends : {cEditMaster::Save, cEditMaster::Undo}) {
        SCOPED_TRACE(ends == cEditMaster::Save ? "saved" : "undone");
        EditorForm* form = open(QStringLiteral("BidderTransaction"), QStringLiteral(" WHERE BTrn_Auction='500'"));
        ASSERT_TRUE(form);
        click(form, cEditMaster::Edit);
        QLineEdit* paid = child(form, "txtFields_2");
        auto* picture = child<QAbstractButton>(form, "imgChooseDate_2");
        ASSERT_TRUE(paid && picture);
        picture->click();
        // A QPointer turns null if the chooser is deleted when the edit ends, so the checks below
        // never touch a deleted window.
        QPointer<frmDateChooser> chooser = frmDateChooser::Open();
        ASSERT_TRUE(chooser && chooser->isVisible());
        click(form, ends);
        EXPECT_TRUE(paid->isReadOnly());
        const QString shown = paid->text();
        if (chooser) // whatever is left of it
            if (auto* select = chooser->findChild<QAbstractButton*>(QStringLiteral("cmdOk")))
                select->click();
        EXPECT_EQ(paid->text(), shown);
        // Neither run stores a paid date, whether the chooser's Ok came after a save or after an
        // undo.
        EXPECT_TRUE(readBack(QStringLiteral("SELECT BTrn_DatePaid FROM BidderTransactions")).isNull());
        EXPECT_FALSE(chooser && chooser->isVisible());
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TypedValues, APasswordLongerThanTheSiteTakesIsRefusedNotCut) {
    const QString stored = readBack(QStringLiteral("SELECT Usr_Password FROM Users")).toString();
    EditorForm* form = open(QStringLiteral("User"), QStringLiteral(" WHERE Usr_UserName='alice'"));
    ASSERT_TRUE(form);
    click(form, cEditMaster::Edit);
    QLineEdit* password = child(form, "txtFields_8");
    ASSERT_TRUE(password);
    // One character more than SecretEdit::MaxLength, set straight into the box, so the test can
    // see whether the box itself shortens it.
    const QString tooLong(SecretEdit::MaxLength + 1, QLatin1Char('x'));
    password->setText(tooLong);
    EXPECT_EQ(password->text(), tooLong); // nothing is cut unseen
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(form, cEditMaster::Save);
    EXPECT_EQ(lastTitle(), "Validation error");
    EXPECT_TRUE(lastText().contains("The Password cannot be longer than 50 characters."))
        << lastText().toStdString();
    // The refused save leaves the stored password as it was before the edit.
    EXPECT_EQ(readBack(QStringLiteral("SELECT Usr_Password FROM Users")).toString(), stored);
    // Cut to exactly MaxLength characters, the same edit saves, and the stored password changes.
    password->setText(tooLong.left(SecretEdit::MaxLength));
    click(form, cEditMaster::Save);
    EXPECT_FALSE(form->Engine()->Editing());
    EXPECT_NE(readBack(QStringLiteral("SELECT Usr_Password FROM Users")).toString(), stored);
}

} // namespace
