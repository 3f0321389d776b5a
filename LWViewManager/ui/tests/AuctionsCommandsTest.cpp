// The auctions window's commands, driven through their menu items offscreen: deleting and
// removing rows (one, several, a failure half way), folders, "Send Snipe NOW!", locating,
// exporting and the item page.
#include "AuctionsWindowFixture.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/cSnipeSender.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/ViewSettings.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWViewManager/ui/frmAddAuction.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/ado/Recordset.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTreeWidget>

using namespace LWViewManager;

namespace {

class AuctionsCommands : public lw::test::AuctionsWindowFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        LWParseEngine::cSendGuard::ResetForTesting();
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::DownloadRequested,
                         [this](const LWTypeLibrary::IDownloadablePtr& d) { handed.push_back(d); });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::Navigate,
                         [this](QString& url) { navigated << url; });
        mMain::SetLinker(&linker);
    }
    void TearDown() override {
        CloseWindows();
        mMain::SetLinker(nullptr);
        handed.clear();
        LWParseEngine::cSendGuard::ResetForTesting();
        ViewFixture::TearDown();
    }
    frmAuctions* open() { return OpenAuctionsWindow(); }
    void trigger(frmAuctions* w, const char* name) {
        auto* action = w->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
    }
    int count(const QString& sql) { return value(sql).toInt(); }
    void selectNode(frmAuctions* w, const QString& key) {
        auto* tree = w->findChild<QTreeWidget*>("tvwBaskets");
        ASSERT_TRUE(tree);
        QTreeWidgetItem* node = FolderNode(tree, key);
        ASSERT_TRUE(node) << "no folder " << key.toStdString();
        tree->setCurrentItem(node);
    }
    QString currentNode(frmAuctions* w) {
        auto* tree = w->findChild<QTreeWidget*>("tvwBaskets");
        return tree && tree->currentItem() ? tree->currentItem()->data(0, Qt::UserRole).toString() : QString();
    }
    // The bids handed to the relay, as "auction|bidder|max bid".
    QStringList bids() const {
        QStringList out;
        for (const auto& d : handed)
            if (auto sender = std::dynamic_pointer_cast<LWParseEngine::cSnipeSender>(d))
                out << QStringLiteral("%1|%2|%3").arg(sender->Auction(), sender->Bidder()).arg(sender->MaxBid());
        return out;
    }
    void addBob() {
        run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('bob', 'y', 'NY')");
        addSnipe("1001", "bob", 11, "WATCHING");
    }

    lw::test::ScopedPrompter prompts;
    LWTypeLibrary::cLinker linker;
    std::vector<LWTypeLibrary::IDownloadablePtr> handed;
    QStringList navigated;
};

TEST_F(AuctionsCommands, MenusOfferEveryCommandInOrder) {
    frmAuctions* w = open();
    QStringList items;
    std::function<void(QMenu*, int)> walk = [&](QMenu* menu, int depth) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
            items << QString(depth * 2, ' ') + name + "|" + action->text();
            if (action->menu())
                walk(action->menu(), depth + 1);
        }
    };
    for (const char* name : {"mnuFile", "mnuCategory", "mnuBasket", "mnuAuction", "mnuSnipe"}) {
        auto* menu = w->findChild<QMenu*>(name);
        ASSERT_TRUE(menu) << name;
        items << QString::fromLatin1(name);
        walk(menu, 1);
    }
    EXPECT_EQ(items, QStringList({"mnuFile",
                                  "  mnuFileClose|Close Window",
                                  "mnuCategory",
                                  "  mnuCategoryAdd|Add Category",
                                  "  mnuCategoryEdit|Edit Category",
                                  "  mnuCategoryDelete|Delete Category",
                                  "mnuBasket",
                                  "  mnuBasketAdd|Add Basket",
                                  "  mnuBasketEdit|Edit Basket",
                                  "  mnuBasketRemove|Remove Basket",
                                  "mnuAuction",
                                  "  mnuAuctionViewWeb|View Auction on eBay",
                                  "  mnuAuctionCopy|Copy Auction",
                                  "  mnuAuctionCopyAll|Copy All Auctions",
                                  "  mnuAuctionExport|Export All Auctions",
                                  "    mnuAuctionExportToXML|To XML File...",
                                  "    mnuAuctionExportToCSV|To Comma Delimited File...",
                                  "  mnuAuctionAdd|Add Auction",
                                  "  mnuAuctionEdit|Edit Auction",
                                  "  mnuAuctionDelete|Delete Auction",
                                  "  mnuAuctionViewSnipe|View / Create Snipe",
                                  "  mnuAuctionLocateSnipe|Locate Snipe",
                                  "  mnuAuctionUpdate|Update Auction",
                                  "  mnuAuctionUpdateAll|Update All Auctions",
                                  "mnuSnipe",
                                  "  mnuSnipeCopy|Copy Snipe",
                                  "  mnuSnipeCopyAll|Copy All Snipes",
                                  "  mnuSnipeExport|Export All Snipes",
                                  "    mnuSnipeExportToXML|To XML File...",
                                  "    mnuSnipeExportToCSV|To Comma Delimited File...",
                                  "  mnuSnipeEdit|Edit Snipe",
                                  "  mnuSnipeRemove|Remove Snipe",
                                  "  mnuSnipeLocateAuction|Locate Auction",
                                  "  mnuSnipeViewWeb|View Auction on eBay",
                                  "  mnuSnipeUpdateAuction|Update Auction",
                                  "  mnuSnipeUpdateAllAuctions|Update All Auctions",
                                  "  mnuSnipeSendSnipe|Send Snipe NOW!"}))
        << items.join('\n').toStdString();
}

TEST_F(AuctionsCommands, AMultiDeleteThatFailsHalfWayNamesTheRowsThatStayed) {
    addThreeSnipes();
    addAuction("2001", "Chair", 5, lw::wallTime(2026, 1, 20, 10, 0, 0));
    addAuction("2002", "Desk", 6, lw::wallTime(2026, 1, 20, 10, 0, 0));
    addAuction("2003", "Stool", 7, lw::wallTime(2026, 1, 20, 10, 0, 0));
    addSnipe("2002", "alice", 9, "WATCHING");
    frmAuctions* w = open();
    w->SelectKeys("WatchAuction", {{"2001", ""}, {"2002", ""}, {"2003", ""}});
    prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
    trigger(w, "mnuAuctionDelete");

    const auto& asked = prompts.prompter.asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, "Multiple Delete Confirmation");
    EXPECT_EQ(asked[0].text, "Are you sure you want to delete all of these Watch Auctions from the Database?");
    EXPECT_EQ(asked[1].title, "Deletion Error");
    EXPECT_EQ(asked[1].icon, lw::PromptIcon::Warning);
    EXPECT_EQ(asked[1].text, "Desk\r\nThis Auction currently has an associated Snipe record that must be removed "
                             "first\r\n\r\nThese Watch Auctions were not deleted: 2002, 2003");
    EXPECT_EQ(count("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '2001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item IN ('2002', '2003')"), 2);
    EXPECT_EQ(w->AuctionRows()->RowOf({"2001", ""}), -1);
    EXPECT_EQ(w->SelectedKeys("WatchAuction"), (QList<AuctionRowKey>{{"2002", ""}, {"2003", ""}}));
    EXPECT_EQ(w->AuctionRows()->rowCount(), 5);
}

TEST_F(AuctionsCommands, ASingleDeleteAsksByTheRowsDescriptionAndRemovesOnlyTheChosenAccount) {
    addThreeSnipes();
    addBob();
    addAuction("2001", "Chair", 5, lw::wallTime(2026, 1, 20, 10, 0, 0));
    const struct {
        const char* what;
        const char* kind;
        AuctionRowKey row;
        lw::PromptAnswer answer;
        const char* question;
        const char* error;     // title of the error that follows, null: none
        const char* remaining; // the rows of the table checked afterwards
        int rows;
    } cases[] = {
        {"an auction with a snipe",
         "WatchAuction",
         {"1002", ""},
         lw::PromptAnswer::Yes,
         "Clock, \"mantel\"\r\nAre you sure you want to delete this Watch Auction?",
         "Deletion Error",
         "SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '1002'",
         1},
        {"answered No",
         "WatchAuction",
         {"2001", ""},
         lw::PromptAnswer::No,
         "Chair\r\nAre you sure you want to delete this Watch Auction?",
         nullptr,
         "SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '2001'",
         1},
        {"an auction without one",
         "WatchAuction",
         {"2001", ""},
         lw::PromptAnswer::Yes,
         "Chair\r\nAre you sure you want to delete this Watch Auction?",
         nullptr,
         "SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '2001'",
         0},
        {"bob's snipe beside alice's",
         "Snipe",
         {"1001", "bob"},
         lw::PromptAnswer::Yes,
         "Brass lamp\r\nAre you sure you want to remove this Snipe?",
         nullptr,
         "SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = '1001' AND Sni_Bidder = 'bob'",
         0},
    };
    frmAuctions* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.prompter.clear();
        const bool auctions = QLatin1String(c.kind) == QLatin1String("WatchAuction");
        AuctionListModel* rows = auctions ? w->AuctionRows() : w->SnipeRows();
        w->SelectKeys(c.kind, {c.row});
        prompts.prompter.answer(c.answer);
        if (c.error)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        trigger(w, auctions ? "mnuAuctionDelete" : "mnuSnipeRemove");
        ASSERT_GE(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.asked()[0].title, "Delete Confirmation");
        EXPECT_EQ(prompts.prompter.asked()[0].text, c.question);
        EXPECT_EQ(prompts.prompter.asked().size(), c.error ? 2u : 1u);
        if (c.error) {
            EXPECT_EQ(prompts.prompter.last().title, c.error);
        }
        EXPECT_EQ(count(c.remaining), c.rows);
        EXPECT_EQ(rows->RowOf(c.row) >= 0, c.rows == 1);
    }
    // alice's snipe on the same auction is untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = '1001' AND Sni_Bidder = 'alice'"), 1);
    EXPECT_GE(w->SnipeRows()->RowOf({"1001", "alice"}), 0);
}

TEST_F(AuctionsCommands, FoldersAreDeletedExceptTheDefaultOnes) {
    run("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('Stamps', 1)");
    run("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES ('Lamps', 1, 10)");
    const QString stamps = value("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Stamps'").toString() + "CAT";
    const QString lamps = value("SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Lamps'").toString() + "BAS";
    const struct {
        QString node;
        const char* command;
        const char* question;
        const char* error; // the message after Yes, null: deleted
        const char* title;
    } cases[] = {
        {"0CAT", "mnuCategoryDelete", "DEFAULT\r\nAre you sure you want to delete this Category?",
         "The default category is required in the database and should not be deleted.", "Category Delete Error"},
        {"0BAS", "mnuBasketRemove", "DEFAULT\r\nAre you sure you want to delete this Basket?",
         "The default basket is required in the database and should not be deleted.", "Basket Delete Error"},
        {"0CAT", "mnuBasketRemove", nullptr, nullptr, nullptr}, // not a basket: nothing
        {stamps, "mnuCategoryDelete", "Stamps\r\nAre you sure you want to delete this Category?", nullptr, nullptr},
        {lamps, "mnuBasketRemove", "Lamps\r\nAre you sure you want to delete this Basket?", nullptr, nullptr},
    };
    frmAuctions* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node.toStdString() + " " + c.command);
        prompts.prompter.clear();
        selectNode(w, c.node);
        w->CurrentSnipeFolder = lamps;
        if (c.question)
            prompts.prompter.answer(lw::PromptAnswer::Yes);
        if (c.error)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        trigger(w, c.command);
        if (!c.question) {
            EXPECT_TRUE(prompts.prompter.asked().empty());
            continue;
        }
        ASSERT_EQ(prompts.prompter.asked().size(), c.error ? 2u : 1u);
        EXPECT_EQ(prompts.prompter.asked()[0].title, "Delete Confirmation");
        EXPECT_EQ(prompts.prompter.asked()[0].text, c.question);
        if (c.error) {
            EXPECT_EQ(prompts.prompter.last().text, c.error);
            EXPECT_EQ(prompts.prompter.last().title, c.title);
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Categories"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Baskets"), 1);
    EXPECT_EQ(w->CurrentSnipeFolder, "AllSnipes"); // the basket shown has gone
    for (const cAuctionGridPtr& folder : w->Folders())
        EXPECT_TRUE(folder->Key != stamps && folder->Key != lamps) << folder->Key.toStdString();
}

TEST_F(AuctionsCommands, SendSnipeNowAsksFirstAndBidsOnlyForAWatchingRowOnce) {
    addThreeSnipes(); // 1001 WATCHING, 1002 SUCCESSFULLY SENT, 1003 ERROR SENDING, all alice's
    addBob();         // bob also snipes on 1001
    // carol's password cannot be opened with this user's key.
    run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('carol', '{LWP1}AAAA', 'NY')");
    addSnipe("1003", "carol", 4, "WATCHING");
    const struct {
        const char* what;
        AuctionRowKey row;
        std::vector<lw::PromptAnswer> answers;
        const char* told; // part of the last message, null: only the question
        QStringList bids; // every bid handed over so far
    } cases[] = {
        {"a sent snipe", {"1002", "alice"}, {lw::PromptAnswer::Ok}, "status WATCHING can be sent", {}},
        {"a failed snipe", {"1003", "alice"}, {lw::PromptAnswer::Ok}, "It is ERROR SENDING", {}},
        {"answered No", {"1001", "bob"}, {lw::PromptAnswer::No}, nullptr, {}},
        {"bob's, answered Yes", {"1001", "bob"}, {lw::PromptAnswer::Yes}, nullptr, {"1001|bob|11"}},
        {"bob's again", {"1001", "bob"}, {lw::PromptAnswer::Ok}, "already on its way", {"1001|bob|11"}},
        {"alice's on the same auction",
         {"1001", "alice"},
         {lw::PromptAnswer::Yes},
         nullptr,
         {"1001|bob|11", "1001|alice|9.5"}},
        {"a password that cannot be read",
         {"1003", "carol"},
         {lw::PromptAnswer::Yes, lw::PromptAnswer::Ok},
         "password of account carol could not be read",
         {"1001|bob|11", "1001|alice|9.5"}},
    };
    frmAuctions* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.prompter.clear();
        w->SelectKeys("Snipe", {c.row});
        for (lw::PromptAnswer a : c.answers)
            prompts.prompter.answer(a);
        trigger(w, "mnuSnipeSendSnipe");
        const auto& asked = prompts.prompter.asked();
        ASSERT_EQ(asked.size(), c.answers.size());
        if (asked[0].buttons == lw::PromptButtons::YesNo) {
            EXPECT_EQ(asked[0].title, "Snipe Confirmation");
        }
        if (c.told) {
            EXPECT_TRUE(prompts.prompter.last().text.contains(QLatin1String(c.told)))
                << prompts.prompter.last().text.toStdString();
        }
        EXPECT_EQ(bids(), c.bids);
    }
}

TEST_F(AuctionsCommands, LocateSnipeSwitchesToAllSnipesAndLocateAuctionToAllAuctions) {
    addThreeSnipes();
    run("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES ('Lamps', 1, 10)");
    const QString lamps = value("SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Lamps'").toString();
    run("UPDATE Snipes SET Sni_Basket = " + lamps + " WHERE Sni_Auction = '1001'");
    run("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('Stamps', 1)");
    frmAuctions* w = open();
    selectNode(w, lamps + "BAS");
    w->CurrentSnipeFolder = lamps + "BAS";
    w->RefreshRecords();
    ASSERT_EQ(w->SnipeRows()->rowCount(), 1);

    w->SelectKeys("WatchAuction", {{"1002", ""}});
    trigger(w, "mnuAuctionLocateSnipe");
    EXPECT_EQ(w->CurrentSnipeFolder, "AllSnipes");
    EXPECT_EQ(currentNode(w), "AllSnipes");
    EXPECT_EQ(w->SnipeRows()->rowCount(), 3);
    EXPECT_EQ(w->SelectedKeys("Snipe"), (QList<AuctionRowKey>{{"1002", "alice"}}));

    const QString stamps = value("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Stamps'").toString() + "CAT";
    w->CurrentAuctionFolder = stamps;
    w->RefreshRecords();
    ASSERT_EQ(w->AuctionRows()->rowCount(), 0);
    w->SelectKeys("Snipe", {{"1003", "alice"}});
    trigger(w, "mnuSnipeLocateAuction");
    EXPECT_EQ(w->CurrentAuctionFolder, "AllAuctions");
    EXPECT_EQ(currentNode(w), "AllAuctions");
    EXPECT_EQ(w->SelectedKeys("WatchAuction"), (QList<AuctionRowKey>{{"1003", ""}}));
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(AuctionsCommands, ExportsWriteTheFoldersRowsSortedByTheSortSettings) {
    addThreeSnipes(); // descriptions: 1001 "Brass lamp", 1002 "Clock, ...", 1003 "Old map"
    const struct {
        const char* sortCol;
        const char* ascending;
        QStringList items;
    } cases[] = {
        {"1", "FALSE", {"1003", "1002", "1001"}},
        {"0", "TRUE", {"1001", "1002", "1003"}},
        {"99", "FALSE", {"1003", "1002", "1001"}}, // no such field: the first one
    };
    frmAuctions* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortCol);
        settings::Write(settings::AuctionSortCol, c.sortCol);
        settings::Write(settings::AuctionSortAsc, c.ascending);
        const QString path = home.file("auctions" + QString::fromLatin1(c.sortCol));
        prompts.prompter.clear();
        prompts.prompter.answerText(path);
        trigger(w, "mnuAuctionExportToCSV");
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().filter, "CSV Files (*.csv);;All Files (*.*)");
        EXPECT_EQ(prompts.prompter.last().title, "");
        QFile file(path + ".CSV");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList items;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                items << QString::fromUtf8(line.left(line.indexOf(',')));
        EXPECT_EQ(items, c.items);
    }

    // The snipes folder as XML; a cancelled dialog writes nothing; no folder, no question.
    prompts.prompter.clear();
    prompts.prompter.answerText(home.file("snipes.xml")).cancelText();
    trigger(w, "mnuSnipeExportToXML");
    trigger(w, "mnuSnipeExportToCSV");
    EXPECT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_EQ(prompts.prompter.asked()[0].filter, "XML Files (*.xml);;All Files (*.*)");
    QFile xml(home.file("snipes.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains("SUCCESSFULLY SENT"));
    w->CurrentSnipeFolder.clear();
    trigger(w, "mnuSnipeExportToCSV");
    EXPECT_EQ(prompts.prompter.asked().size(), 2u);
}

TEST_F(AuctionsCommands, ViewOnEbayShowsTheItemPageOfTheChosenRow) {
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("ItemHost"),
                                QStringLiteral("items.example.test:8080"));
    addThreeSnipes();
    addAuction("12'3", "Not a number", 1, lw::wallTime(2026, 1, 20, 10, 0, 0));
    const struct {
        const char* command;
        const char* kind;
        AuctionRowKey row;
        const char* url; // null: refused with a message
    } cases[] = {
        {"mnuAuctionViewWeb",
         "WatchAuction",
         {"1002", ""},
         "https://items.example.test:8080/aw-cgi/eBayISAPI.dll?ViewItem&item=1002"},
        {"mnuSnipeViewWeb",
         "Snipe",
         {"1003", "alice"},
         "https://items.example.test:8080/aw-cgi/eBayISAPI.dll?ViewItem&item=1003"},
        {"mnuAuctionViewWeb", "WatchAuction", {"12'3", ""}, nullptr},
    };
    frmAuctions* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        navigated.clear();
        prompts.prompter.clear();
        w->SelectKeys(c.kind, {c.row});
        if (!c.url)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        trigger(w, c.command);
        EXPECT_EQ(navigated, c.url ? QStringList{c.url} : QStringList());
        EXPECT_EQ(prompts.prompter.asked().size(), c.url ? 0u : 1u);
    }
}

TEST_F(AuctionsCommands, EditSnipeOpensTheChosenAccountsSnipeAndAddAuctionOneDialogOwnedByTheWindow) {
    addThreeSnipes();
    addBob();
    // The program's own snipe editor, whatever stand-in another test of this program left.
    LWEditManager::EditorForms::CloseAll();
    LWEditManager::EditorForms::Register(QStringLiteral("frmSnipeEdit"),
                                         [] { return new LWEditManager::frmSnipeEdit; });
    frmAuctions* w = open();
    for (const char* account : {"bob", "alice"}) {
        SCOPED_TRACE(account);
        w->SelectKeys("Snipe", {{"1001", account}});
        trigger(w, "mnuSnipeEdit");
        QWidget* editor = LWEditManager::EditorForms::Window(QStringLiteral("frmSnipeEdit"));
        ASSERT_TRUE(editor);
        auto* bidder = editor->findChild<QComboBox*>("cboFields_101");
        ASSERT_TRUE(bidder);
        EXPECT_EQ(bidder->currentText(), account);
        LWEditManager::EditorForms::CloseAll();
        QApplication::processEvents();
    }
    EXPECT_TRUE(prompts.prompter.asked().empty());

    trigger(w, "mnuAuctionAdd");
    trigger(w, "mnuAuctionAdd");
    const QList<frmAddAuction*> dialogs = w->findChildren<frmAddAuction*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.first()->isVisible());
    EXPECT_FALSE(dialogs.first()->isModal());
}

TEST_F(AuctionsCommands, UpdateAndEditTellWhenTheRowHasGone) {
    addThreeSnipes();
    frmAuctions* w = open();
    w->SelectKeys("Snipe", {{"1001", "alice"}});
    w->SelectKeys("WatchAuction", {{"1003", ""}});
    trigger(w, "mnuAuctionUpdate");
    trigger(w, "mnuSnipeUpdateAuction");
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_TRUE(prompts.prompter.asked().empty());

    run("DELETE FROM Snipes WHERE Sni_Auction = '1001'");
    for (const char* command : {"mnuSnipeUpdateAuction", "mnuSnipeEdit", "mnuSnipeSendSnipe"}) {
        SCOPED_TRACE(command);
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        trigger(w, command);
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().title, "Snipe Update Error");
        EXPECT_EQ(prompts.prompter.last().text, "The snipe of alice on auction 1001 is no longer in the database.");
    }
    EXPECT_EQ(handed.size(), 2u);
}

} // namespace
