// What the editors keep safe: account passwords stored protected and never shown, a state
// the list lacks kept as it is, required columns and relationships said in the editor's
// words, rows the program relies on kept, and one auction taking rows of several accounts.
#include "EditorStandIns.h"

#include "LWEditManager/EditorData.h"
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/Bindings.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWParseEngine/cSnipeSender.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Secrets.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitFor.h"
#include "tests/support/SiteHosts.h"
#include "tests/support/TestLocale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// A distinctive password: finding it in the database files would mean it was stored readable.
const QString kTyped = QStringLiteral("Tr1cky pa55-word");

// Every test starts with the accounts alice and bob. prompts answers message boxes with whatever
// was queued before them.
class EditorRules : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        addUser(QStringLiteral("alice"));
        addUser(QStringLiteral("bob"));
    }
    void TearDown() override {
        // Editors are closed and deleted before the base fixture's teardown.
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditFixture::TearDown();
    }
    EditorForm* open(const QString& kind, const QString& whereSort) {
        return lw::test::OpenEditor(kind, whereSort, conn);
    }
    template <class T = QLineEdit> T* child(EditorForm* form, const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    // nav is one of cEditMaster's button indexes, such as Save, Edit or Undo.
    void click(EditorForm* form, int nav) { form->NavButton(nav)->click(); }
    // The raw Usr_Password text as stored, protected or not.
    QString password(const QString& user) {
        return scalar(QStringLiteral("SELECT Usr_Password FROM Users WHERE Usr_UserName = ?"), {user}).toString();
    }
    // Whether the database's files hold `text` in any form SQLite could store it in.
    bool filesHold(const QString& text) {
        // The main file, the write-ahead log and the rollback journal are all searched, since a
        // value just written can sit in any of them; a missing file is skipped.
        for (const char* suffix : {"", "-wal", "-journal"}) {
            QFile f(home.file(QStringLiteral("database.mdb")) + QLatin1String(suffix));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            // The text as UTF-16 in host byte order, the form SQLite can store text in besides
            // UTF-8.
            const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            if (bytes.contains(text.toUtf8()) || bytes.contains(utf16))
                return true;
        }
        return false;
    }
    lw::test::ScopedPrompter prompts;
};

TEST_F(EditorRules, APasswordIsStoredProtectedNeverShownAndReachesTheBidAsTyped) {
    exec(QStringLiteral("DELETE FROM Users"));
    EditorForm* form = open(QStringLiteral("User"), QString()); // no accounts: a new one at once
    ASSERT_TRUE(form);
    auto* secret = child<SecretEdit>(form, "txtFields_8");
    ASSERT_TRUE(secret);
    // The password box masks what is typed.
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    child(form, "txtFields_7")->setText(QStringLiteral("carol"));
    secret->setText(kTyped);
    child<QComboBox>(form, "cboFields_101")->setCurrentText(QStringLiteral("CA"));
    click(form, cEditMaster::Save);
    EXPECT_TRUE(prompts.prompter.asked().empty());

    // The stored value must be protected, must turn back into the typed text, and must appear in
    // no database file in plain form.
    const QString stored = password(QStringLiteral("carol"));
    EXPECT_TRUE(lw::isProtectedSecret(stored));
    EXPECT_EQ(lw::unprotectSecret(stored), kTyped);
    EXPECT_FALSE(filesHold(kTyped));
    EXPECT_TRUE(secret->text().isEmpty()); // the box shows nothing of what is stored
    EXPECT_EQ(GetUserPassword(QStringLiteral("carol")), kTyped);

    // Saving other changes, or the same password typed again, leaves the stored value as it is.
    for (const QString& typed : {QString(), kTyped}) {
        click(form, cEditMaster::Edit);
        // The phone changes each round, to 555- and then 555-Tr, so each Save has a real change.
        // An empty box and a retyped same password both leave the stored value byte for byte.
        child(form, "txtFields_9")->setText(QStringLiteral("555-") + typed.left(2));
        secret->setText(typed);
        click(form, cEditMaster::Save);
        EXPECT_EQ(password(QStringLiteral("carol")), stored);
    }

    // The snipe engine hands the stored value to the bid sender, which bids with the typed one.
    lw::test::ScopedFakeClock time{lw::wallTime(2026, 1, 15, 12, 0, 0)};
    lw::test::FakeSite site;
    ASSERT_TRUE(site.listen());
    // Points the site host names at the local site, so the sender's requests reach it.
    lw::test::PointSiteHostsAt(site);
    lw::test::FakeAuction auction;
    auction.item = QStringLiteral("1001");
    site.addAuction(auction);
    site.setAccount(QStringLiteral("carol"), kTyped);
    addWatch(QStringLiteral("1001"));
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('1001', 'carol', 12.5)"));
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
    // Connects linker to downloads, so DownloadRequested below hands the sender to the download
    // manager.
    LWProcessManager::RouteLinker(linker, &downloads, nullptr);
    mMain::SetLinker(&linker);
    auto sender = std::make_shared<LWParseEngine::cSnipeSender>(mMain::Context());
    sender->SetAuction(QStringLiteral("1001"));
    sender->SetBidder(QStringLiteral("carol"));
    // The sender gets the stored, protected value; the check below that the site received kTyped
    // shows it turns that back into the typed text.
    sender->SetPassword(password(QStringLiteral("carol")));
    sender->SetQuantity(1);
    sender->SetMaxBid(12.5);
    linker.DownloadRequested(sender);
    // The first AcceptBid request the site has seen, or null.
    auto confirmation = [&]() -> const lw::test::FakeRequest* {
        for (const auto& r : site.requests())
            if (r.command == QLatin1String("AcceptBid"))
                return &r;
        return nullptr;
    };
    ASSERT_TRUE(lw::test::waitFor([&] { return confirmation() != nullptr; }));
    EXPECT_EQ(confirmation()->value(QStringLiteral("pass")), kTyped);
    // Waits for the snipe to leave WATCHING before the linker is unset; the result of this wait is
    // not checked.
    lw::test::waitFor([&] {
        return scalar(QStringLiteral("SELECT Sni_Status FROM Snipes")).toString() != QLatin1String("WATCHING");
    });
    // mMain keeps a pointer to this local linker, so it is cleared before the linker goes out of
    // scope.
    mMain::SetLinker(nullptr);
}

TEST_F(EditorRules, AStoredPasswordThatCannotBeOpenedIsAskedForAgain) {
    // As after restoring a backup made by another user: the value is under another key.
    const QString foreign = lw::protectSecret(QStringLiteral("old"), home.file(QStringLiteral("other.key")));
    exec(QStringLiteral("UPDATE Users SET Usr_Password = ?"), {foreign});
    EditorForm* form = open(QStringLiteral("User"), QStringLiteral(" WHERE Usr_UserName='alice'"));
    ASSERT_TRUE(form);
    auto* secret = child<SecretEdit>(form, "txtFields_8");
    ASSERT_TRUE(secret);
    EXPECT_TRUE(secret->text().isEmpty());
    // The box stays empty and records the stored value as Unreadable, and the form's status text
    // says so.
    EXPECT_EQ(secret->stored(), SecretEdit::Stored::Unreadable);
    EXPECT_TRUE(form->StatusText().contains("cannot be opened on this computer"));

    // Queues a cancel for the password prompt that Edit raises for an unreadable password.
    prompts.prompter.cancelText();
    click(form, cEditMaster::Edit);
    ASSERT_FALSE(prompts.prompter.asked().empty());
    EXPECT_EQ(prompts.prompter.last().title, "eBay Password");
    EXPECT_TRUE(prompts.prompter.last().masked);
    // Then Ok for the refusal message that Save shows.
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(form, cEditMaster::Save); // still no password: refused
    EXPECT_TRUE(prompts.prompter.last().text.contains("The Password cannot be empty."));
    // After the refused Save, the unreadable value is still stored untouched.
    EXPECT_EQ(password(QStringLiteral("alice")), foreign);
    click(form, cEditMaster::Undo);

    // This time the prompt is answered with n3w, which Edit puts into the box.
    prompts.prompter.answerText(QStringLiteral("n3w"));
    click(form, cEditMaster::Edit);
    EXPECT_EQ(secret->text(), "n3w");
    click(form, cEditMaster::Save);
    EXPECT_EQ(lw::unprotectSecret(password(QStringLiteral("alice"))), "n3w");
}

TEST_F(EditorRules, AStateTheListLacksIsShownAndKeptUntilAnotherIsChosen) {
    // A database whose "UNKNOWN" tax row went before the account that holds it as default.
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    exec(QStringLiteral("DELETE FROM TaxRates WHERE TxR_State='UNKNOWN'"));
    exec(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_Relist) VALUES ('frank', 'pw', 0)"));
    exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    EditorForm* form = open(QStringLiteral("User"), QStringLiteral(" WHERE Usr_UserName='frank'"));
    ASSERT_TRUE(form);
    auto* state = child<QComboBox>(form, "cboFields_101");
    // The list lacks UNKNOWN, yet shows it for this account.
    EXPECT_EQ(state->currentText(), "UNKNOWN");
    click(form, cEditMaster::Edit);
    child(form, "txtFields_9")->setText(QStringLiteral("555"));
    // Saving only another column writes UNKNOWN back unchanged.
    click(form, cEditMaster::Save);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Usr_State || '/' || Usr_Phone FROM Users WHERE Usr_UserName='frank'")).toString(),
        "UNKNOWN/555");
    click(form, cEditMaster::Edit);
    state->setCurrentText(QStringLiteral("NV"));
    click(form, cEditMaster::Save);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Usr_State FROM Users WHERE Usr_UserName='frank'")).toString(), "NV");
    EXPECT_EQ(state->findText(QStringLiteral("UNKNOWN")), -1); // shown only while held
}

TEST_F(EditorRules, ARequiredNameAndARenameOthersReferToAreRefusedInTheEditorsWords) {
    addWatch(QStringLiteral("100"));
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('100', 'alice')"));
    EditorForm* form = open(QStringLiteral("User"), QStringLiteral(" WHERE Usr_UserName IN ('alice', 'bob')"));
    ASSERT_TRUE(form);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"", "The UserName cannot be empty."},
        {"alicia", "You tried to rename the UserName but records of Snipes refer to it."},
    };
    for (const auto& c : cases) {
        click(form, cEditMaster::Edit);
        child(form, "txtFields_7")->setText(QString::fromLatin1(c.name));
        // Ok answers the Validation error message that Save raises.
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(form, cEditMaster::Save);
        EXPECT_EQ(prompts.prompter.last().title, "Validation error");
        EXPECT_TRUE(prompts.prompter.last().text.contains(QString::fromLatin1(c.reason)))
            << prompts.prompter.last().text.toStdString();
        // Undo drops the refused change, so the next case starts again from alice as stored.
        click(form, cEditMaster::Undo);
    }
    click(form, cEditMaster::Next); // bob: nothing refers to him, he may be renamed
    click(form, cEditMaster::Edit);
    child(form, "txtFields_7")->setText(QStringLiteral("robert"));
    click(form, cEditMaster::Save);
    // alice is unchanged and robert exists: no refused change reached the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Usr_UserName IN ('alice', 'robert')")).toInt(),
              2);
}

TEST_F(EditorRules, RowsThatOthersRelyOnAreNotDeletedAndTheMessageSaysWhy) {
    exec(QStringLiteral("INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (7, 'lamp')"));
    // mary is a member holding NV, which is what keeps NV from being deleted.
    exec(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName, Bid_State) VALUES ('mary', 'NV')"));
    // alice snipes on two watched auctions and bought one item; bob has nothing yet.
    for (const char* item : {"900", "901", "902"})
        addWatch(QString::fromLatin1(item));
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('900', 'alice'), ('902', 'alice')"));
    addAuction(QStringLiteral("500"));
    exec(QStringLiteral("INSERT INTO BidderTransactions (BTrn_Auction, BTrn_Bidder) VALUES ('500', 'alice')"));
    const struct {
        const char* kind;
        const char* where;
        const char* refusal; // nullptr: deleted
        const char* count;
    } cases[] = {
        {"TaxRate", " WHERE TxR_State='CA'", "The state CA cannot be deleted: 2 of your accounts use it",
         "SELECT COUNT(*) FROM TaxRates WHERE TxR_State='CA'"},
        // A state only members use: they are named, not the database's relationship.
        {"TaxRate", " WHERE TxR_State='NV'", "The state NV cannot be deleted: 1 of the members use it",
         "SELECT COUNT(*) FROM TaxRates WHERE TxR_State='NV'"},
        {"TaxRate", " WHERE TxR_State='WY'", nullptr, "SELECT COUNT(*) FROM TaxRates WHERE TxR_State='WY'"},
        {"InventoryItem", " WHERE Inv_Index=0", "The inventory item DEFAULT (number 0) cannot be deleted",
         "SELECT COUNT(*) FROM Inventory WHERE Inv_Index=0"},
        {"InventoryItem", " WHERE Inv_Index=7", nullptr, "SELECT COUNT(*) FROM Inventory WHERE Inv_Index=7"},
        // The records that use an account or a watched auction are named, not the relationship.
        {"User", " WHERE Usr_UserName='alice'",
         "The account alice cannot be deleted: 2 snipes and 1 purchase use it.  Delete them first.",
         "SELECT COUNT(*) FROM Users WHERE Usr_UserName='alice'"},
        {"WatchAuction", " WHERE WAuc_Item='900'",
         "The watched auction 900 cannot be deleted: 1 snipe uses it.  Delete the snipe first.",
         "SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item='900'"},
        {"WatchAuction", " WHERE WAuc_Item='901'", nullptr, "SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item='901'"},
        {"User", " WHERE Usr_UserName='bob'", nullptr, "SELECT COUNT(*) FROM Users WHERE Usr_UserName='bob'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EditorForm* form = open(QString::fromLatin1(c.kind), QString::fromLatin1(c.where));
        ASSERT_TRUE(form);
        prompts.prompter.clear();
        // A refusal raises one message, answered Ok here.
        if (c.refusal)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(form, cEditMaster::Delete);
        if (c.refusal) {
            ASSERT_FALSE(prompts.prompter.asked().empty());
            EXPECT_EQ(prompts.prompter.last().title, "Delete Refused");
            EXPECT_TRUE(prompts.prompter.last().text.startsWith(QString::fromLatin1(c.refusal)))
                << prompts.prompter.last().text.toStdString();
            EXPECT_EQ(prompts.prompter.asked().size(), 1u); // not the database's refusal as well
        }
        // A refused row is still there (count 1); a deleted row is gone (count 0).
        EXPECT_EQ(readBack(QString::fromLatin1(c.count)).toInt(), c.refusal ? 1 : 0);
    }
}

// Only a member can be black-listed: a name that is none is refused in the editor's words,
// saying what to do, and the typed entry stays.
TEST_F(EditorRules, ABidderWhoIsNoMemberIsNotBlackListedAndTheMessageSaysWhatToDo) {
    addEBayUser(QStringLiteral("mary"));
    addEBayUser(QStringLiteral("ned"));
    // ned is already black-listed, so the rename case edits his entry.
    exec(QStringLiteral("INSERT INTO BlackList (Blk_UserName) VALUES ('ned')"));
    const QString refusal = QStringLiteral("The Blacklisted Username %1 is not one of the members: add the bidder as a "
                                           "member (Bidders, Sellers, Other eBay Users) first.");
    // ' MARY ' is a member typed with blanks and in other letters: it is accepted, trimmed, and
    // saved in the typed case.
    const struct {
        const char* name;
        bool adding;
        const char* typed;
        bool refused;
    } cases[] = {{"a new entry, no member", true, "nobody", true},
                 {"a new entry, a member", true, " MARY ", false},
                 {"renamed to no member", false, "zed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.prompter.clear();
        EditorForm* form = c.adding ? open(QStringLiteral("BlackList"), QString())
                                    : open(QStringLiteral("BlackList"), QStringLiteral(" WHERE Blk_UserName='ned'"));
        ASSERT_TRUE(form);
        // New for an added entry, Edit for ned's.
        click(form, c.adding ? cEditMaster::New : cEditMaster::Edit);
        child(form, "txtFields_3")->setText(QString::fromLatin1(c.typed));
        if (c.refused)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(form, cEditMaster::Save);
        if (c.refused) {
            // Exactly one prompt, the validation message, with no database error after it.
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            EXPECT_EQ(prompts.prompter.last().title, "Validation error");
            EXPECT_TRUE(prompts.prompter.last().text.contains(refusal.arg(QString::fromLatin1(c.typed))))
                << prompts.prompter.last().text.toStdString();
            EXPECT_TRUE(form->Engine()->Adding() || form->Engine()->Editing()); // the typed name stays
            EXPECT_EQ(child(form, "txtFields_3")->text(), QString::fromLatin1(c.typed));
            click(form, cEditMaster::Undo);
        } else {
            EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
        }
        // Each round closes its editor, so the next case opens a fresh one.
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Binary order puts upper-case MARY before ned. nobody was never saved, and ned's rename to
    // zed was refused and undone.
    EXPECT_EQ(readBack(QStringLiteral("SELECT group_concat(Blk_UserName, ',') FROM "
                                      "(SELECT Blk_UserName FROM BlackList ORDER BY Blk_UserName)"))
                  .toString(),
              QStringLiteral("MARY,ned")); // saved as typed, without the blanks
}

TEST_F(EditorRules, OneAuctionTakesARowOfEachAccountButNotTwoOfOne) {
    addAuction(QStringLiteral("500"));
    for (const char* member : {"sam", "tom"})
        addEBayUser(QString::fromLatin1(member));
    exec(QStringLiteral("INSERT INTO BidHistory (ABid_Auction, ABid_Bidder, ABid_Price) VALUES ('500', 'sam', 5)"));
    exec(QStringLiteral("INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText, FBk_Status) "
                        "VALUES ('500', 'sam', 'alice', 'ok', 'Ready to Send')"));
    exec(QStringLiteral("INSERT INTO BidderTransactions (BTrn_Auction, BTrn_Bidder) VALUES ('500', 'alice')"));
    using Fields = std::vector<std::pair<const char*, const char*>>;
    const struct {
        const char* kind;
        const char* table;
        const char* where;
        Fields common;
        const char* who; // the control naming the account or member
        const char* other;
        const char* same;
        const char* reason;
    } cases[] = {
        {"BidHistory",
         "BidHistory",
         " WHERE ABid_Auction='500'",
         {{"txtFields_2", "500"}, {"txtFields_3", "5"}},
         "txtFields_0",
         "tom",
         "sam",
         "The Auction Number 500 already has a bid by the Bidder sam at the Price Bid 5."},
        {"FeedBackMessage",
         "FeedBacks",
         " WHERE FBk_Auction='500'",
         {{"txtFields_0", "500"},
          {"cboFields_102", "alice"},
          {"txtFields_2", "thanks"},
          {"cboFields_101", "Ready to Send"}},
         "txtFields_3",
         "tom",
         "sam",
         "The Auction Number 500 already has a feedback message for the Recipient sam."},
        {"BidderTransaction",
         "BidderTransactions",
         " WHERE BTrn_Auction='500'",
         {{"txtFields_1", "500"}},
         "cboFields_102",
         "bob",
         "alice",
         "The Auction Number 500 already has a purchase by the User alice."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EditorForm* form = open(QString::fromLatin1(c.kind), QString::fromLatin1(c.where));
        ASSERT_TRUE(form);
        // Starts a new record, sets the shared fields plus the account control, and saves.
        // Controls are filled by type: a line edit by text, a list by its current text, and a
        // control that is neither is passed over.
        auto fill = [&](const char* who) {
            click(form, cEditMaster::New);
            Fields all = c.common;
            all.emplace_back(c.who, who);
            for (const auto& [name, value] : all) {
                QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(name));
                if (auto* edit = qobject_cast<QLineEdit*>(control))
                    edit->setText(QString::fromLatin1(value));
                else if (auto* list = qobject_cast<QComboBox*>(control))
                    list->setCurrentText(QString::fromLatin1(value));
            }
            click(form, cEditMaster::Save);
        };
        prompts.prompter.clear();
        // A row for a second account on auction 500 is accepted with no message, which brings the
        // table to 2 rows.
        fill(c.other);
        EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))).toInt(), 2);
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        // A second row for the account already on 500 is refused with a reason naming the auction
        // and the account, and for bids the price.
        fill(c.same);
        ASSERT_FALSE(prompts.prompter.asked().empty());
        EXPECT_TRUE(prompts.prompter.last().text.contains(QString::fromLatin1(c.reason)))
            << prompts.prompter.last().text.toStdString();
        // Undo leaves the form out of adding before the next kind is opened.
        click(form, cEditMaster::Undo);
    }
}

// A key amount the editor shows as stored ("1.255") is judged as stored when another column
// of the key changes, though a German desktop reads its text as 1255: a second bid of one
// bidder at one price on one auction is still refused.
TEST_F(EditorRules, AStoredKeyAmountTheDesktopReadsOtherwiseStillKeepsTheKeyUnique) {
    // German number format only until german goes out of scope.
    const lw::test::ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    addAuction(QStringLiteral("500"));
    for (const char* member : {"sam", "tom"})
        addEBayUser(QString::fromLatin1(member));
    // Two bids at 1.255 by different bidders are a valid pair; renaming tom's bid to sam would
    // duplicate sam's key.
    exec(QStringLiteral("INSERT INTO BidHistory (ABid_Auction, ABid_Bidder, ABid_Price) VALUES "
                        "('500', 'sam', 1.255), ('500', 'tom', 1.255)"));
    EditorForm* form = open(QStringLiteral("BidHistory"), QStringLiteral(" WHERE ABid_Bidder='tom'"));
    ASSERT_TRUE(form);
    // Even under the German locale, the amount shows as stored, with a point.
    ASSERT_EQ(child(form, "txtFields_3")->text(), QStringLiteral("1.255"));
    click(form, cEditMaster::Edit);
    QWidget* bidder = child<QWidget>(form, "txtFields_0");
    if (auto* edit = qobject_cast<QLineEdit*>(bidder))
        edit->setText(QStringLiteral("sam"));
    else if (auto* list = qobject_cast<QComboBox*>(bidder))
        list->setCurrentText(QStringLiteral("sam"));
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    click(form, cEditMaster::Save);
    ASSERT_FALSE(prompts.prompter.asked().empty());
    EXPECT_TRUE(prompts.prompter.last().text.contains(
        QStringLiteral("The Auction Number 500 already has a bid by the Bidder sam at the Price Bid 1.255.")))
        << prompts.prompter.last().text.toStdString();
    // Only sam's original bid exists, so the change was not saved.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BidHistory WHERE ABid_Bidder = 'sam'")).toInt(), 1);
    click(form, cEditMaster::Undo);
}

TEST_F(EditorRules, AnAmountPastTheMoneyBoundIsRefusedNamingItsFieldAndNoAmountShowsWithAnExponent) {
    addWatch(QStringLiteral("1001"));
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('1001', 'alice', 1e20)"));
    EditorForm* form = open(QStringLiteral("Snipe"), QStringLiteral(" WHERE Sni_Auction='1001'"));
    ASSERT_TRUE(form);
    QLineEdit* bid = child(form, "txtFields_1");
    ASSERT_TRUE(bid);
    EXPECT_EQ(bid->text(), QStringLiteral("100000000000000000000")); // as stored before the bound, in full
    const auto storedBid = [&] { return scalar(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes")).toDouble(); };
    // 99999999.99 is the largest amount accepted. 100000000, its negative, 1e20 and a twenty-digit
    // number are all refused with the same message.
    const struct {
        const char* typed;
        bool stored;
    } cases[] = {
        {"99999999999999999999", false}, {"1e20", false},       {"100000000", false},
        {"-100000000", false},           {"99999999.99", true}, {"12.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case resets the bid to 5, so a refused save can be told apart from the previous
        // case's stored amount.
        exec(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 5"));
        click(form, cEditMaster::First); // shows the row as it is now
        prompts.prompter.clear();
        click(form, cEditMaster::Edit);
        bid->setText(QString::fromLatin1(c.typed));
        if (!c.stored)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        click(form, cEditMaster::Save);
        if (c.stored) {
            EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
            // A stored amount equals the typed text read as a double.
            EXPECT_DOUBLE_EQ(storedBid(), QString::fromLatin1(c.typed).toDouble());
            // After saving, the box shows digits without an exponent, for example 99999999.99
            // rather than 9.999999999e+07.
            EXPECT_FALSE(bid->text().contains(u'e')) << bid->text().toStdString();
        } else {
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            EXPECT_TRUE(prompts.prompter.last().text.contains(
                QStringLiteral("The Maximum Bid must not be more than 99999999.99.")))
                << prompts.prompter.last().text.toStdString();
            EXPECT_DOUBLE_EQ(storedBid(), 5);
            // Undo leaves editing, so the next case's Edit starts from the stored row.
            click(form, cEditMaster::Undo);
        }
    }
}

} // namespace
