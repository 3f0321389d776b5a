// The watched-auction, seller-auction and bidder-auction editors: their new records, the
// refresh a moved end time asks for, the seller's two rows saved together, and the buttons
// that open a related editor on the related record.
#include "EditorStandIns.h"

#include "LWEditManager/RecordEditorConfig.h"
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/AuctionEditors.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

using lw::test::RecordingEditor;

class AuctionEditors : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        // The two connections below only see events raised on this linker, so it must be set
        // before any editor opens; REFRESHSNIPES requests are gathered in requested and page
        // addresses in pages.
        mMain::SetLinker(&linker);
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ExecuteProcess,
                         [this](QString& key) { requested << key; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::Navigate,
                         [this](QString& url) { pages << url; });
        // Each related form is registered as a RecordingEditor carrying its form name, so a jump
        // button leaves an entry such as "frmBidHistory WHERE ABid_Auction='100'" in opened()
        // instead of a real window.
        for (const char* form : {"frmBidHistory", "frmSellerTransactions", "frmRelistings", "frmeBayUsers",
                                 "frmUsersEdit", "frmBidderTransactions"}) {
            const QString name = QString::fromLatin1(form);
            EditorForms::Register(name, [name] { return new RecordingEditor(name); });
        }
        // opened() is static and shared by every test, so it is emptied here to keep earlier
        // openings out of the comparisons.
        RecordingEditor::opened().clear();
        // Category 7 (Cameras) is a watch and seller category but not a bidder one, and 8 (Lenses)
        // is only a bidder category; the bidder test relies on Cameras being absent from its list.
        exec(QStringLiteral("INSERT INTO Categories (Cat_Index, Cat_Name, Cat_WatchCategory, Cat_SellerCategory, "
                            "Cat_BidderCategory) VALUES (7, 'Cameras', 1, 1, 0), (8, 'Lenses', 0, 0, 1)"));
    }
    // Editor windows are closed before the base teardown, so window<Form>() in the next test
    // cannot pick up a form still visible from this one.
    void TearDown() override {
        lw::test::CloseEditorWindows();
        EditFixture::TearDown();
    }
    // Returns the first visible top-level widget of type Form, or nullptr; hidden forms are
    // skipped, so a closed editor that still exists is not returned.
    template <class Form> Form* window() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<Form*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // Finds a child by object name anywhere under form; the result is nullptr when no child of
    // that type has the name.
    template <class T> static T* in(QWidget* form, const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    // ASSERT_TRUE in a void helper ends only this helper, not the calling test, so a missing
    // button is reported but the test goes on.
    static void click(QWidget* form, const char* name) {
        auto* button = in<QAbstractButton>(form, name);
        ASSERT_TRUE(button) << name;
        button->click();
    }
    // A temporary cEditManager dispatches on the fixture's connection; the editor window it shows
    // outlives it and is found afterwards with window<Form>().
    void open(const QString& kind, const QString& where) { cEditManager().EditRecords(where, kind, conn); }

    // The fake clock fixes the current time, so the date chooser opens on that day and choosing
    // hour 14 yields that day at 14:00, as the end-time check expects.
    lw::test::ScopedFakeClock time{lw::wallTime(2026, 3, 10, 9, 0, 0)};
    LWTypeLibrary::cLinker linker;
    QStringList requested, pages;
    // Answers are queued before the action that asks; asked(), last() and pending() show what was
    // asked and what went unused.
    lw::test::ScopedPrompter prompts;
};

TEST_F(AuctionEditors, AWatchedAuctionStartsFromTheDefaultsAndAMovedEndRefreshesTheSnipes) {
    // Save returns an empty text when the defaults are stored; a non-empty text would fail here
    // before the editor opens.
    ASSERT_TRUE(RecordEditorConfig::Save(conn, {QStringLiteral("NO DEFAULT"),
                                                RecordEditorConfig::Category{QStringLiteral("Cameras"), 7},
                                                std::nullopt, std::nullopt, QStringLiteral("30")})
                    .isEmpty());
    // Item 555 is not watched yet, so the editor asks to add it; Yes opens a new record whose item
    // number comes from the where text.
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    open(QStringLiteral("WatchAuction"), QStringLiteral(" WHERE WAuc_Item='555'"));
    auto* form = window<frmWatchAucEdit>();
    ASSERT_TRUE(form);
    EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
    EXPECT_EQ(form->windowTitle(), "Add / Edit Watch Auction");
    EXPECT_EQ(in<QLineEdit>(form, "txtFields_1")->text(), "555");
    EXPECT_EQ(in<QLineEdit>(form, "txtFields_9")->text(), "1");
    EXPECT_EQ(in<QLineEdit>(form, "txtFields_8")->text(), "0");
    EXPECT_EQ(in<QLineEdit>(form, "txtFields_0")->text(), "0");
    EXPECT_EQ(in<QComboBox>(form, "cboFields_101")->currentText(), "Cameras");
    // The category list holds every category, here 2, not only the watch categories.
    EXPECT_EQ(in<QComboBox>(form, "cboFields_101")->count(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM Categories")).toInt()); // not only watch categories

    // The end time by the date chooser, as a user picks it.
    click(form, "imgChooseDateTime_4");
    // The button opens the chooser; cboHour index 14 gives the hour 14:00 seen in txtFields_4
    // after Ok.
    ASSERT_TRUE(frmDateChooser::Open());
    in<QComboBox>(frmDateChooser::Open(), "cboHour")->setCurrentIndex(14);
    click(frmDateChooser::Open(), "cmdOk");
    EXPECT_EQ(in<QLineEdit>(form, "txtFields_4")->text(), "2026-03-10 14:00:00");
    // Saving a new watched auction that has an end time asks the linker once for REFRESHSNIPES.
    click(form, "cmdNav_5");
    EXPECT_EQ(requested, QStringList{"REFRESHSNIPES"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT WAuc_EndTime FROM WatchAuctions WHERE WAuc_Item='555'")).toDateTime(),
              lw::wallTime(2026, 3, 10, 14, 0, 0));

    // Each edit starts editing the saved record, changes one field and saves; only a moved end
    // time asks for a refresh, so the description edit expects 0 and the end edit 1.
    const struct {
        const char* what;
        const char* control;
        const char* text;
        int refreshes;
    } edits[] = {
        {"a changed description", "txtFields_3", "Old camera", 0},
        {"a moved end", "txtFields_4", "2026-03-11 14:00:00", 1},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        // Cleared each pass, so requested.size() counts only that pass's save.
        requested.clear();
        click(form, "cmdNav_9");
        in<QLineEdit>(form, e.control)->setText(QString::fromLatin1(e.text));
        click(form, "cmdNav_5");
        EXPECT_EQ(requested.size(), e.refreshes);
    }
    // No queued answer is left, so every question the test expected was really asked.
    EXPECT_TRUE(prompts.prompter.pending() == 0);
}

TEST_F(AuctionEditors, WithoutAWhereTextAnEmptyTableStartsANewWatchedAuctionWithoutAsking) {
    // An empty where text on an empty table opens straight into adding, with no question.
    open(QStringLiteral("WatchAuction"), QString());
    auto* form = window<frmWatchAucEdit>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_TRUE(form->Engine()->Adding());
}

TEST_F(AuctionEditors, ASellerAuctionIsOneItemNumberOverTwoRowsSavedTogether) {
    addUser(QStringLiteral("alice"));
    prompts.prompter.answer(lw::PromptAnswer::Yes); // add, since nothing matches
    open(QStringLiteral("SellerAuction"), QString());
    auto* form = window<frmSellerAucsEdit>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Engine()->Adding());
    // Typing the item number copies it into the hidden txtFields_1, so one number is written to
    // both the Auctions and the SellerAuctions row.
    in<QLineEdit>(form, "txtFields_2")->setText(QStringLiteral("777"));
    EXPECT_EQ(in<QLineEdit>(form, "txtFields_1")->text(), "777");
    EXPECT_FALSE(in<QLineEdit>(form, "txtFields_1")->isVisible());
    in<QComboBox>(form, "cboFields_103")->setCurrentText(QStringLiteral("alice"));

    // The second row cannot be written: neither is.
    exec(QStringLiteral("CREATE TEMP TRIGGER NoSale BEFORE INSERT ON SellerAuctions BEGIN SELECT RAISE(ABORT, "
                        "'refused'); END"));
    // Ok answers the error message, whose text carries the trigger's "refused".
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(form, "cmdNav_5");
    EXPECT_TRUE(prompts.prompter.last().text.contains("refused")) << prompts.prompter.last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Auctions")).toInt(), 0);
    // With the trigger gone the same form saves again and each table gets exactly one row for item
    // 777.
    exec(QStringLiteral("DROP TRIGGER NoSale"));
    click(form, "cmdNav_5");
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM Auctions WHERE Auc_Item='777' AND Auc_Seller='alice'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SellerAuctions WHERE SAuc_Item='777'")).toInt(), 1);

    click(form, "cmdNav_9");
    // While editing, the item number is read-only and txtFields_4 stays editable; cmdNav_6 then
    // leaves the edit without keeping it.
    EXPECT_TRUE(in<QLineEdit>(form, "txtFields_2")->isReadOnly());
    EXPECT_FALSE(in<QLineEdit>(form, "txtFields_4")->isReadOnly());
    click(form, "cmdNav_6");
}

// Auction 100 is bid by alice, who has an account, and 200 by stranger, who does not; only 100 is
// shown, so cmdNav_3 stays disabled.
TEST_F(AuctionEditors, TheBidderEditorShowsOnlyAuctionsOfTheUsersAccounts) {
    addUser(QStringLiteral("alice"));
    addAuction(QStringLiteral("100"), QStringLiteral("s1"));
    addAuction(QStringLiteral("200"), QStringLiteral("s2"));
    exec(QStringLiteral("UPDATE Auctions SET Auc_Bidder = 'alice' WHERE Auc_Item = '100'"));
    exec(QStringLiteral("UPDATE Auctions SET Auc_Bidder = 'stranger' WHERE Auc_Item = '200'"));
    open(QStringLiteral("BidderAuction"), QString());
    auto* form = window<frmBidderAucsEdit>();
    ASSERT_TRUE(form);
    EXPECT_EQ(in<QLineEdit>(form, "txtFields_0")->text(), "100");
    EXPECT_EQ(in<QComboBox>(form, "cboFields_102")->currentText(), "alice");
    // Bidder categories only.
    EXPECT_EQ(in<QComboBox>(form, "cboFields_101")->count(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM Categories WHERE Cat_BidderCategory=TRUE")).toInt());
    EXPECT_EQ(in<QComboBox>(form, "cboFields_101")->findText(QStringLiteral("Cameras")), -1);
    // The frame of a list shows the list's help.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(in<QWidget>(form, "Frame_101"), &enter);
    EXPECT_TRUE(form->StatusText().contains("The Category this Auction belongs to"))
        << form->StatusText().toStdString();
    EXPECT_FALSE(in<QAbstractButton>(form, "cmdNav_3")->isEnabled()); // auction 200 is not there
}

TEST_F(AuctionEditors, JumpButtonsOpenTheRelatedEditorOnTheRelatedRecord) {
    // Names holding a quote check escaping: o'brien must appear as 'o''brien' in the where text
    // handed to the opened editor.
    addUser(QStringLiteral("o'brien"));
    addAuction(QStringLiteral("100"), QStringLiteral("sel'ler"));
    exec(QStringLiteral("UPDATE Auctions SET Auc_Bidder = 'o''brien' WHERE Auc_Item = '100'"));
    exec(QStringLiteral("INSERT INTO SellerAuctions (SAuc_Item) VALUES ('100')"));
    const struct {
        const char* kind;
        const char* button;
        const char* opened;
    } jumps[] = {
        {"SellerAuction", "cmdViewBidHistory", "frmBidHistory WHERE ABid_Auction='100'"},
        {"SellerAuction", "cmdViewTrans", "frmSellerTransactions WHERE STrn_Auction='100'"},
        {"SellerAuction", "cmdViewRelisting", "frmRelistings WHERE Rel_Auction='100'"},
        {"SellerAuction", "imgeBayUserView", "frmeBayUsers WHERE Bid_UserName='o''brien'"},
        {"SellerAuction", "imgUserView", "frmUsersEdit WHERE Usr_UserName='sel''ler'"}, // the selling account shown
        {"BidderAuction", "cmdViewBidHistory", "frmBidHistory WHERE ABid_Auction='100'"},
        {"BidderAuction", "cmdViewTrans", "frmBidderTransactions WHERE BTrn_Auction='100' AND BTrn_Bidder='o''brien'"},
        {"BidderAuction", "imgVieweBayUser", "frmeBayUsers WHERE Bid_UserName='sel''ler'"},
        {"BidderAuction", "imgUserView", "frmUsersEdit WHERE Usr_UserName='o''brien'"},
    };
    for (const auto& j : jumps) {
        SCOPED_TRACE(j.button);
        // Cleared each pass, so exactly one opening, the one from this button, is compared.
        RecordingEditor::opened().clear();
        open(QString::fromLatin1(j.kind), QStringLiteral(" WHERE Auc_Item='100'"));
        // The static_cast gives both branches of the conditional one pointer type.
        QWidget* form = QString::fromLatin1(j.kind) == QLatin1String("SellerAuction")
                            ? static_cast<QWidget*>(window<frmSellerAucsEdit>())
                            : window<frmBidderAucsEdit>();
        ASSERT_TRUE(form);
        click(form, j.button);
        EXPECT_EQ(RecordingEditor::opened(), QStringList{QString::fromLatin1(j.opened)});
    }
    // The site page of the auction.
    click(window<frmBidderAucsEdit>(), "cmdViewAucEBay");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].endsWith(QLatin1String("/aw-cgi/eBayISAPI.dll?ViewItem&item=100"))) << pages[0].toStdString();
}

TEST_F(AuctionEditors, TheSnipeAndItsWatchedAuctionOpenEachOther) {
    addUser(QStringLiteral("alice"));
    addWatch(QStringLiteral("321"), QStringLiteral("Tripod"));
    // The watched auction's "View / Create Snipe": no snipe yet, one is offered with its number.
    open(QStringLiteral("WatchAuction"), QStringLiteral(" WHERE WAuc_Item='321'"));
    auto* watch = window<frmWatchAucEdit>();
    ASSERT_TRUE(watch);
    // No snipe exists for 321 yet, so Yes accepts the offer to add one, prefilled with 321.
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    click(watch, "cmdViewWatch");
    auto* snipe = window<frmSnipeEdit>();
    ASSERT_TRUE(snipe);
    EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
    EXPECT_EQ(in<QLineEdit>(snipe, "txtFields_3")->text(), "321");
    click(snipe, "cmdNav_6"); // nothing kept
    watch->close();
    // Deferred deletions are flushed so the closed watch window is gone before the snipe's button
    // opens another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The snipe's "Watch-Auction" for a number nobody watches offers to watch it.
    in<QLineEdit>(snipe, "txtFields_3")->setText(QStringLiteral("999"));
    // Nobody watches 999, so Yes accepts adding it and the watch editor opens in adding mode with
    // that number.
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    click(snipe, "cmdViewWatch");
    watch = window<frmWatchAucEdit>();
    ASSERT_TRUE(watch);
    EXPECT_EQ(prompts.prompter.last().title, "Add New Record");
    EXPECT_EQ(in<QLineEdit>(watch, "txtFields_1")->text(), "999");
    EXPECT_TRUE(watch->Engine()->Adding());
    click(watch, "cmdNav_6");
}

} // namespace
