/*
 * Tests the auctions window through simulated clicks, keys, context menus and direct commands,
 * checking what each focused pane and chosen folder shows. They cover toolbar buttons, menus, list
 * contents, sorting, clipboard text, snipe finding, and the time-left colours and icons of each
 * row. The fixture's open() shows and activates the window. It then connects the window's
 * CommandRan and PopUp signals into the commands and popups lists, which each test clears just
 * before the step it checks. Tests seed the database through the fixture before calling open, so
 * the rows exist when the lists are filled. Confirmation prompts are answered through the scoped
 * prompter member.
 */
#include "AuctionsWindowFixture.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/ui/AuctionImages.h"
#include "LWViewManager/ui/VbColors.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/ado/Recordset.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace LWViewManager;

namespace {

// The auctions window over the fixture's three snipes, shown, active and filled; every command
// it runs and every menu it pops up is recorded.
class AuctionsSelection : public lw::test::AuctionsWindowFixture {
protected:
    // Shows and activates the window returned by frmAuctions::Instance(), records its signals, and
    // looks up the folder tree and both lists by object name. Each call connects the signals
    // again, so it is called once per test.
    frmAuctions* open() {
        w = frmAuctions::Instance();
        w->resize(1000, 700);
        w->show();
        QApplication::setActiveWindow(w); // the activation fills the lists
        // A non-fatal check, so the child lookups below still run and later assertions report the
        // real failure.
        EXPECT_TRUE(w->isActiveWindow());
        QObject::connect(w, &frmAuctions::CommandRan, [this](const QString& name) { commands << name; });
        QObject::connect(w, &frmAuctions::PopUp, [this](const QString& name) { popups << name; });
        // findChild returns null for a missing name, which the tests guard with ASSERT_TRUE before
        // using these pointers.
        tree = w->findChild<QTreeWidget*>("tvwBaskets");
        auctions = w->findChild<QTableView*>("lvwAuctions");
        snipes = w->findChild<QTableView*>("lvwSnipes");
        return w;
    }
    // The tree node whose key is given, found by the fixture's FolderNode; tests assert it is not
    // null before clicking it.
    QTreeWidgetItem* node(const QString& key) { return FolderNode(tree, key); }
    // The centre of a row's cell in column 5, used as the point for right clicks, clicks and
    // double clicks on that row.
    QPoint center(QTableView* list, int row) { return list->visualRect(list->model()->index(row, 5)).center(); }
    // The item numbers of a list's rows, in list order.
    static std::string items(AuctionListModel* rows) {
        // Walks the model rows in order and joins their auction fields, for example
        // "1001,1002,1003"; an empty model gives an empty string.
        QStringList list;
        for (int row = 0; row < rows->rowCount(); ++row)
            list << rows->KeyOf(row).auction;
        return list.join(',').toStdString();
    }
    // A menu counts as shown when the action that stands for it in the menu bar is visible; a menu
    // that does not exist counts as hidden.
    bool menuShown(const char* name) {
        auto* menu = w->findChild<QMenu*>(name);
        return menu && menu->menuAction()->isVisible();
    }
    // Text of the status label named Panel1, Panel2 and so on; the tests read Panel1 for the drag
    // hint and Panel3 for the snipe count.
    QString panel(int i) { return w->findChild<QLabel*>(QStringLiteral("Panel%1").arg(i))->text(); }
    // Names the toolbars not explicitly hidden, comma-joined in a fixed order. isHidden ignores
    // whether the parent is visible, so only the window's own show and hide decisions count. The
    // result is empty when all are hidden.
    QString visibleToolbar() {
        QStringList shown;
        for (const char* bar : {"tbBaskets", "tbAuctions", "tbSnipes"})
            if (!w->findChild<QToolBar*>(bar)->isHidden())
                shown << bar;
        return shown.join(',');
    }

    // Answers queued with prompter.answer are given to the window's questions in turn, and asked()
    // records every question put.
    lw::test::ScopedPrompter prompts;
    frmAuctions* w = nullptr;
    QTreeWidget* tree = nullptr;
    // Set by open(); null until then and when a name is not found.
    QTableView *auctions = nullptr, *snipes = nullptr;
    // Filled by the signal lambdas connected in open(), one entry per emitted name.
    QStringList commands, popups;
};

TEST_F(AuctionsSelection, ToolbarsCarryTheirButtonsAndEachRunsItsCommand) {
    frmAuctions* win = open();
    // Per toolbar: its keys in order ("|" a separator), then per key the tooltip, image and command.
    const struct {
        const char* bar;
        const char* keys;
    } orders[] = {
        {"tbBaskets", "addauction|addcat,editcat,delcat|addbasket,editbasket,delbasket|refresh|viewauctions,viewsnipes,"
                      "viewsplit"},
        {"tbAuctions", "add,addcat,addbasket|edit,del|view,update|snipe|refresh|viewauctions,viewsnipes,viewsplit"},
        {"tbSnipes",
         "addauction,addcat,addbasket|edit,del|view,update|sendnow|refresh|viewauctions,viewsnipes,viewsplit"},
    };
    // Rebuilds each toolbar's key string from its actions. A separator adds "|", and any other
    // action adds its object name, with a comma only when something other than "|" came before it.
    for (const auto& o : orders) {
        auto* toolbar = win->findChild<QToolBar*>(o.bar);
        ASSERT_TRUE(toolbar) << o.bar;
        QString keys;
        for (QAction* action : toolbar->actions())
            keys += action->isSeparator() ? QStringLiteral("|")
                                          : (keys.endsWith('|') || keys.isEmpty() ? "" : ",") + action->objectName();
        EXPECT_EQ(keys, o.keys) << o.bar;
    }
    const struct {
        const char* bar;
        const char* key;
        const char* tip;
        const char* image;
        const char* command;
    } buttons[] = {
        {"tbBaskets", "addauction", "Add New Watch Auction", "green", "mnuAuctionAdd"},
        {"tbSnipes", "addauction", "Add New Watch Auction", "green", "mnuAuctionAdd"},
        {"tbAuctions", "add", "Add New Watch Auction", "green", "mnuAuctionAdd"},
        {"tbBaskets", "addcat", "Add New Category", "category2", "mnuCategoryAdd"},
        {"tbAuctions", "addcat", "Add New Category", "category2", "mnuCategoryAdd"},
        {"tbSnipes", "addcat", "Add New Category", "category2", "mnuCategoryAdd"},
        {"tbBaskets", "editcat", "Edit Selected Category", "edit", "mnuCategoryEdit"},
        {"tbBaskets", "delcat", "Delete Selected Category", "trash", "mnuCategoryDelete"},
        {"tbBaskets", "addbasket", "Add New Snipe Basket", "basket", "mnuBasketAdd"},
        {"tbSnipes", "addbasket", "Add New Snipe Basket", "basket", "mnuBasketAdd"},
        {"tbBaskets", "editbasket", "Edit Selected Basket", "edit", "mnuBasketEdit"},
        {"tbBaskets", "delbasket", "Delete Selected Snipe Basket", "trash", "mnuBasketRemove"},
        {"tbAuctions", "edit", "Edit Selected Watch Auction", "edit", "mnuAuctionEdit"},
        {"tbSnipes", "edit", "Edit Selected Snipe", "edit", "mnuSnipeEdit"},
        {"tbAuctions", "del", "Delete Selected Watch Auction", "trash", "mnuAuctionDelete"},
        {"tbSnipes", "del", "Remove Selected Snipe", "trash", "mnuSnipeRemove"},
        {"tbAuctions", "view", "View Watch Auction on eBay", "watch", "mnuAuctionViewWeb"},
        {"tbSnipes", "view", "View Auction on eBay", "watch", "mnuSnipeViewWeb"},
        {"tbAuctions", "update", "Update Selected Watch Auction", "update", "mnuAuctionUpdate"},
        {"tbSnipes", "update", "Update Selected Auction", "update", "mnuSnipeUpdateAuction"},
        {"tbAuctions", "snipe", "View / Create Snipe for Auction", "snipe", "mnuAuctionViewSnipe"},
        {"tbSnipes", "sendnow", "Send Snipe NOW!", "star", "mnuSnipeSendSnipe"},
        {"tbBaskets", "refresh", "Refresh View from Database Data", "refresh", "RefreshRecords"},
        {"tbSnipes", "refresh", "Refresh View from Database Data", "refresh", "RefreshRecords"},
        {"tbAuctions", "viewauctions", "View Auctions Only", "full1", ""},
        {"tbSnipes", "viewsnipes", "View Snipes Only", "full2", ""},
        {"tbBaskets", "viewsplit", "Split View (Auctions and Snipes)", "split", ""},
    };
    // For each button, the test checks its tooltip and image, then triggers it and compares the
    // recorded commands. An empty command means the view-switching buttons emit no CommandRan.
    for (const auto& b : buttons) {
        SCOPED_TRACE(std::string(b.bar) + " " + b.key);
        auto* action = win->findChild<QToolBar*>(b.bar)->findChild<QAction*>(b.key);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->toolTip(), b.tip);
        // Icons are compared by cache key, so the action must carry the very icon AuctionImage
        // returns for that name, not just an equal picture.
        EXPECT_EQ(action->icon().cacheKey(), AuctionImage(b.image).cacheKey());
        commands.clear();
        // An explicitly disabled QAction ignores trigger(), and several of these depend on a
        // selection, so each is enabled first so that its handler runs.
        action->setEnabled(true);
        action->trigger();
        EXPECT_EQ(commands.join(','), b.command);
    }

    // The refresh button re-reads the database.
    addAuction("1004", "New lot", 1, lw::wallTime(2026, 2, 1, 10, 0, 0));
    win->findChild<QToolBar*>("tbAuctions")->findChild<QAction*>("refresh")->trigger();
    EXPECT_EQ(win->AuctionRows()->rowCount(), 1);
}

// Clicking each folder node sets the lists' current folders and rows, switches to the folder
// toolbar with matching button states, and decides which menu a right click pops up.
TEST_F(AuctionsSelection, ChoosingAFolderSwitchesItsListToolbarMenusAndButtons) {
    addThreeSnipes();
    // Puts auction 1001 into the Lamps category and the snipe on 1002 into the Urgent basket, so
    // both kinds of folder filter the lists.
    run("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('Lamps', TRUE)");
    run("INSERT INTO Baskets (Bas_Name) VALUES ('Urgent')");
    run("UPDATE WatchAuctions SET WAuc_Category = (SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Lamps') "
        "WHERE WAuc_Item = '1001'");
    run("UPDATE Snipes SET Sni_Basket = (SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Urgent') "
        "WHERE Sni_Auction = '1002'");
    // A linker whose PlaySound event is recorded, so the test can count how often a click chooses
    // a folder.
    LWTypeLibrary::cLinker linker;
    QStringList sounds;
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::PlaySound,
                     [&](const QString& file) { sounds << file; });
    mMain::SetLinker(&linker);
    // Its deleter clears the linker when the test body leaves by any path, including an early
    // ASSERT return, before the local linker is destroyed.
    const std::unique_ptr<void, void (*)(void*)> unset(&linker, [](void*) { mMain::SetLinker(nullptr); });
    open();
    ASSERT_TRUE(tree && auctions && snipes);
    // Category node keys are the category index followed by "CAT", and basket keys the basket
    // index followed by "BAS".
    const QString lamps =
        conn->Execute("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Lamps'")->Collect(0).toString() + "CAT";
    const QString urgent =
        conn->Execute("SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Urgent'")->Collect(0).toString() + "BAS";

    // Each case lists the folder clicked, the folders and items both lists show afterwards, the
    // enabled edit and delete folder buttons, and the expected pop-up. A basket leaves the auction
    // folder as it was, for example Urgent keeps Lamps. The trash node changes neither folder.
    const struct {
        QString key;
        QString auctionFolder, snipeFolder; // the lists' current folders afterwards
        QStringList auctionItems, snipeItems;
        bool category, basket; // the folder buttons enabled
        QString popup;         // the pop-up of a right click
    } cases[] = {
        {lamps, lamps, "AllSnipes", {"1001"}, {"1001", "1002", "1003"}, true, false, "mnuCategory"},
        {urgent, lamps, urgent, {"1001"}, {"1002"}, false, true, "mnuBasket"},
        {"AllAuctions", "AllAuctions", urgent, {"1001", "1002", "1003"}, {"1002"}, false, false, "mnuCategory"},
        {"trash", "AllAuctions", urgent, {"1001", "1002", "1003"}, {"1002"}, false, false, ""},
        {"0BAS", "AllAuctions", "0BAS", {"1001", "1002", "1003"}, {"1001", "1003"}, false, true, "mnuBasket"},
        {"Main", "AllAuctions", "0BAS", {"1001", "1002", "1003"}, {"1001", "1003"}, false, false, ""},
        {"WatchFolder", "AllAuctions", "0BAS", {"1001", "1002", "1003"}, {"1001", "1003"}, false, false, "mnuCategory"},
        {"AllSnipes",
         "AllAuctions",
         "AllSnipes",
         {"1001", "1002", "1003"},
         {"1001", "1002", "1003"},
         false,
         false,
         "mnuBasket"},
        {"SnipeFolder",
         "AllAuctions",
         "AllSnipes",
         {"1001", "1002", "1003"},
         {"1001", "1002", "1003"},
         false,
         false,
         "mnuBasket"},
    };
    // Every case starts with the snipes pane focused and its toolbar showing, so the switch to
    // tbBaskets on a click is seen afresh each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        snipes->setFocus(); // the snipes pane had the focus before
        ASSERT_EQ(visibleToolbar(), "tbSnipes");
        QTreeWidgetItem* item = node(c.key);
        ASSERT_TRUE(item);
        const QPoint at = tree->visualItemRect(item).center();
        sounds.clear();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        // Exactly one sound per click proves the folder change did not run twice for one click.
        EXPECT_EQ(sounds.join(','), "click.wav"); // the folder is chosen once per click
        EXPECT_EQ(tree->currentItem(), item);
        EXPECT_EQ(w->CurrentAuctionFolder, c.auctionFolder);
        EXPECT_EQ(w->CurrentSnipeFolder, c.snipeFolder);
        EXPECT_EQ(items(w->AuctionRows()), c.auctionItems.join(',').toStdString());
        EXPECT_EQ(items(w->SnipeRows()), c.snipeItems.join(',').toStdString());
        // The count in Panel3 follows the snipes list, for example "1 Snipes." for Urgent.
        EXPECT_EQ(panel(3), QString::number(c.snipeItems.size()) + " Snipes.");
        EXPECT_EQ(visibleToolbar(), "tbBaskets");
        auto* bar = w->findChild<QToolBar*>("tbBaskets");
        EXPECT_EQ(bar->findChild<QAction*>("editcat")->isEnabled(), c.category);
        EXPECT_EQ(bar->findChild<QAction*>("delcat")->isEnabled(), c.category);
        EXPECT_EQ(bar->findChild<QAction*>("editbasket")->isEnabled(), c.basket);
        EXPECT_EQ(bar->findChild<QAction*>("delbasket")->isEnabled(), c.basket);

        popups.clear();
        // A context-menu event at the clicked node's point; which menu appears depends on the
        // selected folder, with none for trash and Main.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at);
        QApplication::sendEvent(tree->viewport(), &menuEvent);
        EXPECT_EQ(popups.join(','), c.popup);
        // The shown pop-up is closed so it does not take the next case's mouse and key input.
        if (auto* menu = w->findChild<QMenu*>(c.popup))
            menu->hide();

        commands.clear();
        tree->setFocus();
        // Only the two basket folders, Urgent and 0BAS, ask before removal, so an answer is queued
        // only for them. Answering No keeps the basket for the later cases.
        if (c.basket)
            prompts.prompter.answer(lw::PromptAnswer::No); // removing a basket asks first
        QTest::keyClick(tree, Qt::Key_Delete);
        // In every case the Delete key on the tree runs the basket removal command, whatever
        // folder is chosen.
        EXPECT_EQ(commands.join(','), "mnuBasketRemove");
    }

    // The keyboard chooses folders too.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down); // SnipeFolder to All Snipes
    QTest::keyClick(tree, Qt::Key_Down); // then the default basket
    EXPECT_EQ(w->CurrentSnipeFolder, "0BAS");
    EXPECT_EQ(items(w->SnipeRows()), "1001,1003");
    // Moves back up to All Snipes, the node the right click below must leave selected.
    QTest::keyClick(tree, Qt::Key_Up);

    // A right click pops up the selected node's menu; the node under the pointer stays unchosen.
    const QPoint trash = tree->visualItemRect(node("trash")).center();
    // A right press and release over trash must not change the current node.
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, trash);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, trash);
    EXPECT_EQ(tree->currentItem(), node("AllSnipes"));
    popups.clear();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, trash);
    QApplication::sendEvent(tree->viewport(), &menuEvent);
    // The menu follows the selected All Snipes node, not the trash node under the pointer.
    EXPECT_EQ(popups.join(','), "mnuBasket");
    // Nothing but the two baskets' delete confirmations, answered No.
    EXPECT_EQ(prompts.prompter.asked().size(), 2u);
    for (const auto& question : prompts.prompter.asked())
        EXPECT_EQ(question.title, "Delete Confirmation");
}

// Focusing each list shows its own toolbar, sort menu and drag hint, and a selected row adds the
// item menu and enables its pop-up, delete and edit.
TEST_F(AuctionsSelection, TheFocusedListShowsItsMenusHintAndToolbarAndItsKeysReachItsCommands) {
    addThreeSnipes();
    open();
    ASSERT_TRUE(auctions && snipes);
    const struct {
        bool auctionsList;
        bool selected;
        const char* toolbar;
        const char* shown; // menus shown of mnuAuction, mnuSnipe, mnuAuctionSort, mnuSnipeSort
        const char* hint;
        const char* edit;
        const char* remove;
    } cases[] = {
        {true, false, "tbAuctions", "--A-", "To move Auctions, drag selected items to the Category window.", "", ""},
        {true, true, "tbAuctions", "a-A-", "To move Auctions, drag selected items to the Category window.",
         "mnuAuctionEdit", "mnuAuctionDelete"},
        {false, false, "tbSnipes", "---S", "To move Snipes, drag selected items to the Basket window.", "", ""},
        {false, true, "tbSnipes", "-s-S", "To move Snipes, drag selected items to the Basket window.", "mnuSnipeEdit",
         "mnuSnipeRemove"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.toolbar) + (c.selected ? " selected" : ""));
        QTableView* list = c.auctionsList ? auctions : snipes;
        // Focus goes to the tree first, so that focusing the list is a real focus change the
        // window reacts to.
        tree->setFocus();
        list->clearSelection();
        // Row 1 is selected while the clicks below land on row 0, so the commands show they use
        // the selection for Delete and the pointer for a double click.
        if (c.selected)
            list->selectRow(1);
        list->setFocus();
        EXPECT_EQ(visibleToolbar(), c.toolbar);
        QString shown;
        const char* names[] = {"mnuAuction", "mnuSnipe", "mnuAuctionSort", "mnuSnipeSort"};
        // One mark per menu, a letter when shown and "-" when not; for example "a-A-" means the
        // auction menu and the auction sort menu are shown.
        const char marks[] = {'a', 's', 'A', 'S'};
        for (int i = 0; i < 4; ++i)
            shown += menuShown(names[i]) ? marks[i] : '-';
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(panel(1), c.hint);

        // Right click and Delete act on the selected row, a double click on the row under the pointer.
        popups.clear();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, center(list, 0));
        QApplication::sendEvent(list->viewport(), &menuEvent);
        const char* popup = c.auctionsList ? "mnuAuction" : "mnuSnipe";
        // Without a selected row, the right click pops up nothing.
        EXPECT_EQ(popups.join(','), c.selected ? popup : "");
        if (auto* menu = w->findChild<QMenu*>(popup))
            menu->hide();
        commands.clear();
        if (c.selected) {
            // The answer No leaves the row in place, so the double click that follows still finds
            // it.
            prompts.prompter.answer(lw::PromptAnswer::No); // the delete asks first
            QTest::keyClick(list, Qt::Key_Delete);
            // A double click is a click, then the second press as the double click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, center(list, 0));
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, center(list, 0));
        }
        // The delete command comes first, then the edit command from the double click; with
        // nothing selected no command runs.
        EXPECT_EQ(commands.join(','), c.selected ? QStringList({c.remove, c.edit}).join(',') : QString());
    }

    // Clicking a row of the focused list brings its menu, which the focus alone did not.
    tree->setFocus();
    auctions->clearSelection();
    auctions->setFocus();
    ASSERT_FALSE(menuShown("mnuAuction"));
    QTest::mouseClick(auctions->viewport(), Qt::LeftButton, {}, center(auctions, 2));
    EXPECT_TRUE(menuShown("mnuAuction"));
}

TEST_F(AuctionsSelection, TheSortMenusSortOneListByTheChosenColumnAndMoneyAsNumbers) {
    addThreeSnipes(); // prices 12.50, 80.00, 3.25; maximum bids 9.50, 100.00, 10.00
    open();
    // Both sort columns are reset to 0 and the lists refilled, so every case starts from the same
    // stored state.
    settings::Write(settings::AuctionSortCol, "0");
    settings::Write(settings::SnipeSortCol, "0");
    w->RefreshRecords();
    // Each case picks a column from one sort menu with a stored direction and gives both lists'
    // resulting orders. Money sorts as numbers: maximum bids 9.50, 10.00 and 100.00 order 1001,
    // 1003, 1002, where text would put 10.00 first. Prices 3.25, 12.50 and 80.00 order 1003, 1001,
    // 1002. Only the menu's own list changes order.
    const struct {
        const char* menu;
        const char* heading;
        const char* ascending;
        QStringList auctionItems, snipeItems;
    } cases[] = {
        {"mnuSnipeSort", "Maximum Bid", "TRUE", {"1001", "1002", "1003"}, {"1001", "1003", "1002"}},
        {"mnuAuctionSort", "Price", "TRUE", {"1003", "1001", "1002"}, {"1001", "1003", "1002"}},
        {"mnuAuctionSort", "Price", "FALSE", {"1002", "1001", "1003"}, {"1001", "1003", "1002"}},
        {"mnuSnipeSort", "Price", "TRUE", {"1002", "1001", "1003"}, {"1003", "1001", "1002"}},
        {"mnuSnipeSort", "Snipe Description", "TRUE", {"1002", "1001", "1003"}, {"1001", "1002", "1003"}},
        // Counted as shown, the time left sorts by the end time (1003 ends first, 1002 last).
        {"mnuAuctionSort", "Time Left", "TRUE", {"1003", "1001", "1002"}, {"1001", "1002", "1003"}},
        {"mnuSnipeSort", "Time Left", "FALSE", {"1003", "1001", "1002"}, {"1002", "1001", "1003"}},
        {"mnuAuctionSort", "Time Left", "FALSE", {"1002", "1001", "1003"}, {"1002", "1001", "1003"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.heading + " " + c.ascending);
        const bool auctionMenu = qstrcmp(c.menu, "mnuAuctionSort") == 0;
        // The direction is stored before the item is triggered, and the check below shows the
        // trigger keeps it rather than flipping it.
        settings::Write(auctionMenu ? settings::AuctionSortAsc : settings::SnipeSortAsc, c.ascending);
        auto* menu = w->findChild<QMenu*>(c.menu);
        ASSERT_TRUE(menu);
        QAction* chosen = nullptr;
        int index = -1;
        for (QAction* item : menu->actions())
            if (item->text() == c.heading) {
                chosen = item;
                // The column number is the object name's text after its last underscore, for
                // example 3 for a name ending "_3"; it must match what the trigger stores.
                index = item->objectName().section('_', -1).toInt();
            }
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(chosen->objectName().startsWith(auctionMenu ? "mnuAuctionSortItem_" : "mnuSnipeSortItem_"));
        chosen->trigger();
        EXPECT_EQ(settings::Read(auctionMenu ? settings::AuctionSortCol : settings::SnipeSortCol),
                  QString::number(index));
        EXPECT_EQ(settings::Read(auctionMenu ? settings::AuctionSortAsc : settings::SnipeSortAsc), c.ascending);
        EXPECT_EQ(items(w->AuctionRows()), c.auctionItems.join(',').toStdString());
        EXPECT_EQ(items(w->SnipeRows()), c.snipeItems.join(',').toStdString());
    }

    // Opening a sort menu checks the item of the stored column, whoever stored it.
    settings::Write(settings::SnipeSortCol, "2");
    auto* menu = w->findChild<QMenu*>("mnuSnipeSort");
    // Popping the menu up and hiding it runs its show handling, which checks the item of the
    // stored column 2, "End Time", though no menu item stored it.
    menu->popup(QPoint());
    menu->hide();
    QStringList checked;
    for (QAction* item : menu->actions())
        if (item->isChecked())
            checked << item->text();
    EXPECT_EQ(checked, QStringList{"End Time"});
}

TEST_F(AuctionsSelection, CopyingPutsTabSeparatedCellsOnTheClipboard) {
    addThreeSnipes();
    open();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // One row: the three icon cells' empty fields, then every field as shown, no line end.
    w->SelectKeys("WatchAuction", {{"1002", ""}});
    w->RunCommand("mnuAuctionCopy");
    const QStringList fields = clipboard->text().split('\t');
    // One copied field fewer than the model has columns, and tabs only between fields, so the last
    // field has no trailing tab.
    ASSERT_EQ(fields.size(), w->AuctionRows()->columnCount() - 1) << clipboard->text().toStdString();
    // The description's comma and quotes are copied as they stand, without quoting or escaping.
    EXPECT_EQ(fields.mid(0, 6), QStringList({"", "", "", "1002", "Clock, \"mantel\"", "80.00"}));
    // The model column is shifted by one to find the copied field, matching the one field fewer;
    // the time left is copied as shown, in days, hours, minutes and seconds.
    EXPECT_EQ(fields.value(w->AuctionRows()->ColumnOf(w->AuctionTable()->TimeLeftCol) - 1), "01:02:00:00");
    EXPECT_FALSE(clipboard->text().contains('\r') || clipboard->text().contains('\n'));

    // Every row, each ending in CR LF.
    w->RunCommand("mnuSnipeCopyAll");
    // Three rows each ending in CR LF split into four pieces, the last of them empty.
    const QStringList lines = clipboard->text().split("\r\n");
    ASSERT_EQ(lines.size(), 4) << clipboard->text().toStdString();
    EXPECT_EQ(lines.last(), "");
    for (int i = 0; i < 3; ++i) {
        // Each row starts with three empty icon fields and then its item, for example
        // "\t\t\t1001\t".
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("\t\t\t100%1\t").arg(i + 1))) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].endsWith('\t'));
    }
    EXPECT_TRUE(lines[1].contains("\t100.00\t"));

    // Without a selected row, or without rows, nothing is copied.
    clipboard->setText("kept");
    snipes->clearSelection();
    w->RunCommand("mnuSnipeCopy");
    EXPECT_EQ(clipboard->text(), "kept");
    run("DELETE FROM Snipes");
    w->RefreshRecords();
    w->RunCommand("mnuSnipeCopyAll");
    EXPECT_EQ(clipboard->text(), "kept");
}

TEST_F(AuctionsSelection, FindingASnipeSelectsTheRowOfTheWholeNumberOnly) {
    addThreeSnipes();
    addAuction("100", "Lot 100", 1, lw::wallTime(2026, 1, 20, 10, 0, 0));
    addSnipe("100", "alice", 2, "WATCHING");
    // The 100 auction adds an item that is a prefix of 1001 to 1003, so a find must match whole
    // numbers only.
    settings::Write(settings::SnipeSortAsc, "FALSE"); // 1003, 1002, 1001, 100: 1001 comes before 100
    open();
    const struct {
        const char* find;
        const char* selected; // none when empty
    } cases[] = {{"1002", "1002"}, {"100", "100"}, {"10", ""}, {"", "1003"}, {"9999", ""}, {"00", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        tree->setFocus();
        // Two rows are selected before each find, so an empty result proves the find cleared the
        // old selection.
        w->SelectKeys("Snipe", {{"1001", "alice"}, {"1002", "alice"}});
        w->FindSnipe(c.find);
        const QList<AuctionRowKey> selected = w->SelectedKeys("Snipe");
        if (!*c.selected) {
            EXPECT_TRUE(selected.isEmpty());
            continue;
        }
        // Exactly the found row stays selected, becomes the current row, and the snipes list gets
        // the focus and its toolbar.
        ASSERT_EQ(selected, (QList<AuctionRowKey>{{c.selected, "alice"}}));
        const int row = w->SnipeRows()->RowOf(selected.first());
        EXPECT_EQ(snipes->currentIndex().row(), row);
        EXPECT_TRUE(snipes->hasFocus());
        EXPECT_EQ(visibleToolbar(), "tbSnipes");
    }
}

TEST_F(AuctionsSelection, RowsShowTimeLeftColoursAndIconsAsTheSiteClockHasThem) {
    // With the hot threshold at 10, 11 and 500 bids are hot and 10 bids is not.
    settings::Write(settings::HotAuctions, "10");
    settings::Write(settings::AWTodayCompletedColor, "&H8000"); // stored hexadecimal and decimal alike
    settings::Write(settings::AWStandardColor, "12632256");
    // Fixed moments the cases are built from, with start and end times relative to noon.
    const QDateTime now = lw::wallTime(2026, 1, 15, 12, 0, 0);
    const QDateTime midnight = lw::wallTime(2026, 1, 15, 0, 0, 0);
    run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('alice', 'x', 'CA')");
    // Each case gives an auction's times, bid count and optional snipe status, and what its rows
    // must show. Ending 3599 seconds after noon shows "00:00:59:59" in colour 0xFF with the red
    // icon. Ending 23 hours out uses the stored 0x8000 and yellow. A day out uses the standard
    // colour and green. Past its end it shows "OVER" in 0x808080, and with no end time it shows an
    // empty time left. A start one second under a day before midnight counts as new, one second
    // over does not.
    struct Case {
        const char* item;
        QDateTime start, end;
        int bids;
        const char* status; // of its snipe; none when null
        const char* timeLeft;
        quint32 colour;
        const char* timeIcon;
        const char* snipeIcon; // cell 1 of the auctions list
        bool hot, isNew;
        const char* statusIcon; // cell 1 of the snipes list
    } cases[] = {
        {"1", midnight.addSecs(-86399), now.addSecs(3599), 10, "WATCHING", "00:00:59:59", 0xFF, "red", "snipe", false,
         true, "watch"},
        {"2", midnight.addSecs(-86401), now.addSecs(23 * 3600), 11, "SUCCESSFULLY SENT", "00:23:00:00", 0x8000,
         "yellow", "snipe", true, false, "star"},
        {"3", now, now.addDays(1), 0, "ERROR SENDING", "01:00:00:00", 12632256, "green", "snipe", false, true, "error"},
        {"4", QDateTime(), now.addSecs(-1), 0, "CANCELLED", "OVER", 0x808080, "auction", "snipe", false, false,
         "cancelled"},
        {"5", QDateTime(), QDateTime(), 0, "WATCHING", "", 12632256, "green", "snipe", false, false, "watch"},
        {"6", now.addDays(-40), now.addDays(3), 500, nullptr, "03:00:00:00", 12632256, "green", "", true, false, ""},
    };
    for (const Case& c : cases) {
        // Invalid times are stored as null, so cases 4 and 5 have no start date and case 5 has no
        // end time.
        run("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_StartDate, WAuc_EndTime, WAuc_Bids) "
            "VALUES (?, 'Lot', ?, ?, ?)",
            {c.item, c.start.isValid() ? QVariant(c.start) : QVariant(), c.end.isValid() ? QVariant(c.end) : QVariant(),
             c.bids});
        // Case 6 gets no snipe, so it is absent from the snipes list and has no snipe icon in the
        // auctions list.
        if (c.status)
            addSnipe(c.item, "alice", 5, c.status);
    }
    open();
    const auto icon = [](QAbstractItemModel* model, int row, int column) {
        return qvariant_cast<QIcon>(model->data(model->index(row, column), Qt::DecorationRole)).cacheKey();
    };
    const auto colour = [](QAbstractItemModel* model, int row, int column) {
        return qvariant_cast<QColor>(model->data(model->index(row, column), Qt::ForegroundRole));
    };
    for (const bool auctionsList : {true, false}) {
        QTableView* list = auctionsList ? auctions : snipes;
        // Data is read through the view's own model, so the checks see exactly what the view
        // shows, while rows and columns are located with the window's list model.
        QAbstractItemModel* shown = list->model(); // as the view has it
        const cTablePtr& table = auctionsList ? w->AuctionTable() : w->SnipeTable();
        AuctionListModel* rows = auctionsList ? w->AuctionRows() : w->SnipeRows();
        const int itemColumn = rows->ColumnOf(table->AuctionCol);
        const int leftColumn = rows->ColumnOf(table->TimeLeftCol);
        for (const Case& c : cases) {
            if (!auctionsList && !c.status)
                continue;
            SCOPED_TRACE(std::string(auctionsList ? "auction " : "snipe ") + c.item);
            const int row = rows->RowOf({c.item, auctionsList ? "" : "alice"});
            ASSERT_GE(row, 0);
            EXPECT_EQ(shown->data(shown->index(row, leftColumn)).toString(), c.timeLeft);
            EXPECT_EQ(icon(shown, row, itemColumn), AuctionImage(c.timeIcon).cacheKey());
            // Only the item column and the one after it take the time-left colour; the column
            // after those has no foreground colour of its own.
            EXPECT_EQ(colour(shown, row, itemColumn), FromVbColor(c.colour));
            EXPECT_EQ(colour(shown, row, itemColumn + 1), FromVbColor(c.colour));
            EXPECT_FALSE(colour(shown, row, itemColumn + 2).isValid());
            // A key names the image expected in that cell, and an empty key means the cell must
            // have no icon at all.
            const auto expectIcon = [&](int column, const char* key) {
                if (*key)
                    EXPECT_EQ(icon(shown, row, column), AuctionImage(key).cacheKey()) << column;
                else
                    EXPECT_TRUE(shown->data(shown->index(row, column), Qt::DecorationRole).isNull()) << column;
            };
            // Column 1 shows the snipe icon in the auctions list and the snipe status icon in the
            // snipes list; the hot and new icons appear only in the auctions list.
            expectIcon(1, auctionsList ? c.snipeIcon : c.statusIcon);
            expectIcon(2, auctionsList && c.hot ? "hot" : "");
            expectIcon(3, auctionsList && c.isNew ? "new" : "");
        }
    }
}

} // namespace

namespace {

// At the window's first width a title column can be wider than the list: a click on its cell
// picks the row, and the icon and number columns stay in view.
TEST_F(AuctionsSelection, AClickOnACellWiderThanTheListSelectsItsRowWithoutScrollingSideways) {
    // For both lists, the first visible data column is made wider than the viewport, and a click
    // inside its cell must select the row without moving the horizontal scroll bar.
    addThreeSnipes();
    open();
    ASSERT_TRUE(auctions && snipes);
    for (QTableView* list : {auctions, snipes}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // The first shown field's column, made wider than the list, as a long title's column is.
        QHeaderView* header = list->horizontalHeader();
        // Skips the icon columns and any hidden column after them, to reach the first column that
        // shows a field.
        int wide = AuctionListModel::kIconColumns;
        while (wide < header->count() && header->isSectionHidden(wide))
            ++wide;
        ASSERT_LT(wide, header->count());
        // Two hundred pixels wider than the viewport, so a click inside the cell could make the
        // view scroll to show more of it.
        header->resizeSection(wide, list->viewport()->width() + 200);
        list->horizontalScrollBar()->setValue(0);
        list->clearSelection();
        const QRect cell = list->visualRect(list->model()->index(1, wide));
        ASSERT_LT(cell.left(), list->viewport()->width());
        // Forty pixels into the cell on row 1, clamped so that the point stays inside the
        // viewport.
        const QPoint inside(std::clamp(cell.left() + 40, 0, list->viewport()->width() - 1), cell.center().y());

        // Qt scrolls to a clicked cell once a double click can no longer follow: that moment
        // is brought near, and waited for.
        const int doubleClick = QApplication::doubleClickInterval();
        // The old interval is saved first and restored afterwards, so later tests keep the usual
        // double-click timing.
        QApplication::setDoubleClickInterval(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, inside);
        // Waits, up to the given limit, for the bar to move. Passing needs it to stay at 0, so the
        // wait normally runs to its end.
        lw::test::waitFor([&] { return list->horizontalScrollBar()->value() != 0; }, 400);
        QApplication::setDoubleClickInterval(doubleClick);

        EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
        // The click must still have picked exactly row 1.
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().row(), 1);
    }
}

} // namespace
