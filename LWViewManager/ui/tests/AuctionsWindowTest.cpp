/*
 * Exercises the auctions window and its basket and category dialogs against the fixture's
 * database: the folder tree, the snipe and auction lists, refreshes, the periodic timer,
 * splitters, view buttons and the update commands. Prompts go through a scripted prompter: a test
 * queues the answers ahead of the action that asks, then checks how many questions were asked and
 * the last one's title and text. Several tests switch the default locale to show that limits and
 * splitter positions are read and written with a point whatever the desktop uses, and set it back
 * before the assertions that follow. Each test leaves the window to the fixture, which closes it,
 * so the next test opens it anew.
 */
#include "AuctionsWindowFixture.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/CategoryBasket.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "LWViewManager/ui/frmBasketEdit.h"
#include "LWViewManager/ui/frmCategoryEdit.h"
#include "platform/ado/Recordset.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestLocale.h"
#include "tests/support/WholeNumberTexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QTableView>
#include <QTreeWidget>

using namespace LWViewManager;

namespace {

class AuctionsWindow : public lw::test::AuctionsWindowFixture {
protected:
    frmAuctions* open() { return OpenAuctionsWindow(); }
    // Adds the basket "Lamps" with these limits in the basket dialog; what the dialog refused
    // with (nothing stored), or empty when it stored the basket and closed.
    QString addLamps(const QString& items, const QString& expense) {
        run("DELETE FROM Baskets WHERE Bas_Index <> 0");
        prompts.prompter.clear();
        // Held by QPointer because a stored basket closes and deletes the dialog; the pointer then
        // reads null.
        QPointer<frmBasketEdit> dialog = frmBasketEdit::AddBasket();
        EXPECT_TRUE(dialog);
        if (!dialog)
            return QStringLiteral("no dialog");
        dialog->findChild<QLineEdit*>("txtName")->setText("Lamps");
        dialog->findChild<QLineEdit*>("txtMaxItems")->setText(items);
        dialog->findChild<QLineEdit*>("txtMaxExpense")->setText(expense);
        // When the basket is stored the unused Ok is dropped by the clear below, so it cannot
        // answer a later prompt.
        prompts.prompter.answer(lw::PromptAnswer::Ok); // for a refusal, if one comes
        const bool stored = dialog->Submit();
        QApplication::processEvents();
        if (stored) {
            EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
            EXPECT_FALSE(dialog);
            prompts.prompter.clear();
            return QString();
        }
        EXPECT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().title, "Basket Error");
        EXPECT_EQ(value("SELECT COUNT(*) FROM Baskets").toInt(), 1);
        EXPECT_TRUE(dialog); // it stays with what was typed
        if (dialog)
            dialog->close();
        QApplication::processEvents();
        // "?" marks a refusal that asked nothing, which the count check above has already
        // reported.
        return prompts.prompter.asked().empty() ? QStringLiteral("?") : prompts.prompter.last().text;
    }
    lw::test::ScopedPrompter prompts;
};

// Depth first, two spaces per level, with " +" after a collapsed node that has children; e.g. the
// default tree gives "Auctions", "  Watch Auctions", "    All Watch Auctions".
QStringList treeLines(QTreeWidget* tree) {
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        lines << QString(depth * 2, ' ') + item->text(0) + (item->childCount() && !item->isExpanded() ? " +" : "");
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

TEST_F(AuctionsWindow, ANewDatabaseShowsTheDefaultFoldersExpanded) {
    frmAuctions* w = open();
    auto* tree = w->findChild<QTreeWidget*>("tvwBaskets");
    ASSERT_TRUE(tree);
    EXPECT_EQ(treeLines(tree), QStringList({"Auctions", "  Watch Auctions", "    All Watch Auctions", "    DEFAULT",
                                            "  Snipes", "    All Snipes", "    DEFAULT", "  Trash Can"}));
    EXPECT_EQ(w->windowTitle(), "Watch Auctions and Snipes");
    auto* panel2 = w->findChild<QLabel*>("Panel2");
    auto* panel3 = w->findChild<QLabel*>("Panel3");
    ASSERT_TRUE(panel2 && panel3);
    EXPECT_EQ(panel2->text(), "0 Auctions.");
    EXPECT_EQ(panel3->text(), "0 Snipes.");
    EXPECT_EQ(prompts.prompter.asked().size(), 0u);
}

// Snipes are keyed by auction and account, so bob's snipe on 1001 is a fourth row next to alice's,
// not a replacement.
TEST_F(AuctionsWindow, TwoAccountsOnOneAuctionAreBothListed) {
    addThreeSnipes();
    run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('bob', 'y', 'NY')");
    addSnipe("1001", "bob", 11, "WATCHING");
    frmAuctions* w = open();
    auto* snipes = w->findChild<QTableView*>("lvwSnipes");
    ASSERT_TRUE(snipes);
    EXPECT_EQ(snipes->model()->rowCount(), 4);
    EXPECT_EQ(w->findChild<QLabel*>("Panel3")->text(), "4 Snipes.");
    EXPECT_GE(w->SnipeRows()->RowOf({"1001", "alice"}), 0);
    EXPECT_GE(w->SnipeRows()->RowOf({"1001", "bob"}), 0);
    EXPECT_EQ(prompts.prompter.asked().size(), 0u) << prompts.prompter.last().text.toStdString();
}

TEST_F(AuctionsWindow, ARefreshKeepsTheSelectedRowsAndTheScrollPosition) {
    run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('alice', 'x', 'CA'), ('bob', 'y', 'NY')");
    // 200 auctions numbered 5000 to 5199, enough for the list to scroll.
    for (int i = 0; i < 200; ++i)
        addAuction(QString::number(5000 + i), QStringLiteral("Lot %1").arg(i), i, lw::wallTime(2026, 2, 1, 10, 0, 0));
    addSnipe("5100", "alice", 5, "WATCHING");
    addSnipe("5100", "bob", 6, "WATCHING");
    frmAuctions* w = open();
    auto* auctions = w->findChild<QTableView*>("lvwAuctions");
    auto* snipes = w->findChild<QTableView*>("lvwSnipes");
    ASSERT_TRUE(auctions && snipes);

    // Watch auction rows have no account, so their key carries an empty one.
    w->SelectKeys("WatchAuction", {{"5120", ""}, {"5150", ""}});
    w->SelectKeys("Snipe", {{"5100", "bob"}});
    // Row 150 at the top gives a scroll value above zero; at zero a kept position could not be
    // told from a reset one.
    auctions->scrollTo(auctions->model()->index(150, 0), QAbstractItemView::PositionAtTop);
    const int scroll = auctions->verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);

    // New rows ahead of the selection move it down the list: it is kept by auction and account.
    addAuction("4999", "Sorts first", 1, lw::wallTime(2026, 2, 1, 10, 0, 0));
    run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('aaron', 'z', 'NY')");
    run("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('5100', 'aaron')");
    // The queued Yes answers this question box, standing in for a modal prompt the user returns
    // from.
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    lw::Prompter::instance().message("Sure?", "Question", lw::PromptButtons::YesNo, lw::PromptIcon::Question);
    ASSERT_EQ(auctions->model()->rowCount(), 200); // nothing re-read the lists yet
    // Deactivating and then activating the window is what re-reads the lists; before it the new
    // auction is not yet counted.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(w); // returning from the question box activates the window again
    ASSERT_TRUE(w->isActiveWindow());

    // 201 counts auction 4999, which sorts ahead of the selected rows, yet the selection and
    // scroll value below are unchanged.
    EXPECT_EQ(auctions->model()->rowCount(), 201);
    EXPECT_EQ(w->SelectedKeys("WatchAuction"), (QList<AuctionRowKey>{{"5120", ""}, {"5150", ""}}));
    EXPECT_EQ(w->SelectedKeys("Snipe"), (QList<AuctionRowKey>{{"5100", "bob"}}));
    EXPECT_EQ(auctions->verticalScrollBar()->value(), scroll);

    // A selected row that went away is simply no longer selected.
    run("DELETE FROM WatchAuctions WHERE WAuc_Item = '5120'");
    // Re-read explicitly here, without the activation path used above.
    w->RefreshRecords();
    EXPECT_EQ(w->SelectedKeys("WatchAuction"), (QList<AuctionRowKey>{{"5150", ""}}));
}

TEST_F(AuctionsWindow, ThePeriodicRefreshMovesTheTimeLeftOnWithoutAQuery) {
    addThreeSnipes(); // auction 1001 ends at 12:05:30, the clock stands at 12:00:00
    frmAuctions* w = open();
    AuctionListModel* rows = w->AuctionRows();
    const int row = rows->RowOf({"1001", ""});
    const int left = rows->ColumnOf(w->AuctionTable()->TimeLeftCol);
    ASSERT_GE(row, 0);
    EXPECT_EQ(rows->Text(row, left), "00:00:05:30");

    // A timer of 0 switches the refresh off: ten seconds pass and the time left stays at 5:30.
    settings::Write(settings::AWTimer, "0");
    clock.clock.advance(10000);
    EXPECT_EQ(rows->Text(row, left), "00:00:05:30");

    settings::Write(settings::AWTimer, "5");
    // Deleting the snipes shows whether the tick queries again; the snipe list still holding 3
    // rows at the end shows it did not.
    run("DELETE FROM Snipes"); // not re-queried: the list keeps its rows
    clock.clock.advance(4000); // the first tick after switching on only notes the time
    EXPECT_EQ(rows->Text(row, left), "00:00:05:30");
    clock.clock.advance(5000); // 12:00:16 is five second boundaries after 12:00:11
    // 05:30 down to 05:14 is 16 seconds taken off by the tick alone.
    EXPECT_EQ(rows->Text(row, left), "00:00:05:14");
    EXPECT_EQ(w->SnipeRows()->rowCount(), 3);
}

// The icon columns as narrow as their icons at every opening, the first included: an empty
// list's icon columns (at Qt's default width) are no widths to keep.
void expectNarrowIconColumns(frmAuctions* window) {
    // Every icon column of both lists must be exactly 16 pixels wide.
    for (const char* name : {"lvwAuctions", "lvwSnipes"})
        for (int icon = 0; icon < AuctionListModel::kIconColumns; ++icon)
            EXPECT_EQ(window->findChild<QTableView*>(name)->horizontalHeader()->sectionSize(icon), 16)
                << name << " icon column " << icon;
}

TEST_F(AuctionsWindow, SplittersAreStoredWithAPointAndTheViewButtonsFollowTheSplit) {
    // Written with a comma and read under a German locale: the stored split must still be
    // understood, giving the first pane of SizeBar2 less room than the second.
    settings::Write(settings::TopSplitter, "0,25"); // as a comma locale once wrote it
    QLocale::setDefault(QLocale(QLocale::German));
    frmAuctions* w = open();
    auto* bar2 = w->findChild<QSplitter*>("SizeBar2");
    ASSERT_TRUE(bar2);
    EXPECT_LT(bar2->sizes().value(0), bar2->sizes().value(1));
    auto* bar1 = w->findChild<QSplitter*>("SizeBar1");
    ASSERT_TRUE(bar1);
    // No stored tree width: 2000 twips, or more where the folder names need it.
    EXPECT_GE(bar1->sizes().value(0), 2000 / 15);

    const struct {
        layout::ViewMode mode;
        const char* pressed;
    } cases[] = {{layout::ViewMode::Auctions, "viewauctions"},
                 {layout::ViewMode::Snipes, "viewsnipes"},
                 {layout::ViewMode::Split, "viewsplit"}};
    // For each mode exactly the matching view button is checked on all three toolbars, and the
    // split written back never contains a comma despite the German locale.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        w->SetViewMode(c.mode);
        EXPECT_EQ(w->ViewMode(), c.mode);
        for (const char* bar : {"tbBaskets", "tbAuctions", "tbSnipes"})
            for (const char* key : {"viewauctions", "viewsnipes", "viewsplit"}) {
                auto* toolbar = w->findChild<QToolBar*>(bar);
                ASSERT_TRUE(toolbar);
                QAction* action = toolbar->findChild<QAction*>(key);
                ASSERT_TRUE(action) << bar << key;
                EXPECT_EQ(action->isChecked(), qstrcmp(key, c.pressed) == 0) << bar << key;
            }
        const QString stored = settings::Read(settings::TopSplitter);
        EXPECT_FALSE(stored.contains(',')) << stored.toStdString();
    }
    // Split is the last mode set, so the stored value should read back near 0.5.
    EXPECT_NEAR(layout::ParseDecimal(settings::Read(settings::TopSplitter)).value_or(0), 0.5, 0.05);
    QLocale::setDefault(QLocale::c());

    // The next window opens with the stored split and the column widths the last one had.
    expectNarrowIconColumns(w);
    auto* list = w->findChild<QTableView*>("lvwAuctions");
    ASSERT_TRUE(list);
    const int description = w->AuctionRows()->ColumnOf(2);
    // The description column is widened to 210 before closing, so the next window must bring that
    // width back.
    list->horizontalHeader()->resizeSection(description, 210);
    w->close();
    QApplication::processEvents();
    // A stored split of 1 reopens the window in Auctions mode.
    settings::Write(settings::TopSplitter, "1");
    frmAuctions* again = open();
    EXPECT_EQ(again->ViewMode(), layout::ViewMode::Auctions);
    EXPECT_EQ(again->findChild<QTableView*>("lvwAuctions")->horizontalHeader()->sectionSize(description), 210);
    expectNarrowIconColumns(again);
}

// Each triggered menu action should raise one ExecuteProcess with WATCHAUCTIONUPDATE; the linker
// is unset before the check so nothing else can reach it.
TEST_F(AuctionsWindow, BothUpdateAllCommandsAskForTheWatchedAuctionUpdate) {
    LWTypeLibrary::cLinker linker;
    QStringList processes;
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ExecuteProcess,
                     [&](QString& key) { processes << key; });
    mMain::SetLinker(&linker);
    frmAuctions* w = open();
    for (const char* name : {"mnuAuctionUpdateAll", "mnuSnipeUpdateAllAuctions"}) {
        auto* action = w->findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        action->trigger();
    }
    mMain::SetLinker(nullptr);
    EXPECT_EQ(processes, QStringList({"WATCHAUCTIONUPDATE", "WATCHAUCTIONUPDATE"}));
}

// The cases show the limits: spaces round a number are dropped (" 4 " stores 4), 99999999.99 is
// the largest expense taken and 100000000 is refused, and items must be a whole number at least 0.
TEST_F(AuctionsWindow, BasketDialogRefusesAnEmptyNameAndLimitsThatAreNoNumbersOrTooLarge) {
    const struct {
        const char* name;
        const char* items;
        const char* expense;
        bool stored;
        long storedItems;
        double storedExpense;
        const char* named; // the field the refusal names
    } cases[] = {
        {"Lamps", "3", "12.5", true, 3, 12.5, ""},
        {"Lamps", "2", "0", true, 2, 0, ""},
        {"Lamps", " 4 ", " 40 ", true, 4, 40, ""},
        {"Lamps", "2.5", "0", false, 0, 0, "Maximum Items"},
        {"Lamps", "3.5", "10", false, 0, 0, "Maximum Items"},
        {"Lamps", "3", "99999999.99", true, 3, 99999999.99, ""},
        {"Lamps", "", "10", false, 0, 0, "Maximum Items"},
        {"Lamps", "3", "", false, 0, 0, "Maximum Expense"},
        {"Lamps", "abc", "10", false, 0, 0, "Maximum Items"},
        {"Lamps", "3", "ten", false, 0, 0, "Maximum Expense"},
        {"Lamps", "-1", "10", false, 0, 0, "Maximum Items"},
        {"Lamps", "3", "12,50", false, 0, 0, "Maximum Expense"},
        {"Lamps", "3", "100000000", false, 0, 0, "Maximum Expense"},
        {"Lamps", "3", "99999999999999999999", false, 0, 0, "Maximum Expense"},
        {"", "3", "10", false, 0, 0, "Basket Name"},
        {"   ", "3", "10", false, 0, 0, "Basket Name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.items + "|" + c.expense);
        run("DELETE FROM Baskets WHERE Bas_Index <> 0");
        prompts.prompter.clear();
        frmBasketEdit* dialog = frmBasketEdit::AddBasket();
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>("txtName")->setText(c.name);
        dialog->findChild<QLineEdit*>("txtMaxItems")->setText(c.items);
        dialog->findChild<QLineEdit*>("txtMaxExpense")->setText(c.expense);
        // An Ok is queued only for refusals, so a stored case leaves no answer behind.
        if (!c.stored)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        // Watches whether Submit deleted the dialog: null after a store, still alive after a
        // refusal.
        QPointer<frmBasketEdit> alive(dialog);
        EXPECT_EQ(dialog->Submit(), c.stored);
        QApplication::processEvents();
        if (c.stored) {
            EXPECT_FALSE(alive);
            const auto rs = conn->Execute("SELECT Bas_MaxItems, Bas_MaxExpense FROM Baskets WHERE Bas_Name = 'Lamps'");
            ASSERT_FALSE(rs->Eof());
            EXPECT_EQ(rs->Collect(0).toLongLong(), c.storedItems);
            EXPECT_DOUBLE_EQ(rs->Collect(1).toDouble(), c.storedExpense);
        } else {
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            EXPECT_EQ(prompts.prompter.last().title, "Basket Error");
            EXPECT_TRUE(prompts.prompter.last().text.contains(QLatin1String(c.named)))
                << prompts.prompter.last().text.toStdString();
            EXPECT_TRUE(alive); // the dialog stays with what was typed
            EXPECT_EQ(value("SELECT COUNT(*) FROM Baskets").toInt(), 1);
            alive->close();
            QApplication::processEvents();
        }
    }

    // Editing shows the limits with a point and keeps the basket's index.
    run("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES ('Clocks', 2, 12.5)");
    const long index = value("SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Clocks'").toLongLong();
    QLocale::setDefault(QLocale(QLocale::German));
    frmBasketEdit* dialog = frmBasketEdit::EditBasket(index);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("txtMaxExpense")->text(), "12.5");
    EXPECT_TRUE(dialog->Submit());
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(value("SELECT COUNT(*) FROM Baskets WHERE Bas_Index = " + QString::number(index)).toInt(), 1);
    EXPECT_DOUBLE_EQ(value("SELECT Bas_MaxExpense FROM Baskets WHERE Bas_Name = 'Clocks'").toDouble(), 12.5);
}

// A limit is taken as the desktop writes it ("50,50", "1 234,50"); one that reads as two
// amounts where the decimal is a comma ("1.000") is refused naming both, and nothing is stored.
TEST_F(AuctionsWindow, BasketDialogTakesALimitAsTheDesktopWritesIt) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale austrian(QLocale::German, QLocale::Austria);
    const QLocale french(QLocale::French, QLocale::France);
    const struct {
        const QLocale& desktop;
        const char* items;
        QString expense;
        QString told; // empty: stored
        double storedExpense;
    } cases[] = {
        {german, "3", QStringLiteral("50,50"), QString(), 50.5},
        {german, "3", QStringLiteral("1.000,50"), QString(), 1000.5},
        {german, "3", QStringLiteral("1.000"),
         "Maximum Expense 1.000 can be read as 1000 or as 1: type 1000 or 1, whichever you mean.", 0},
        {austrian, "3", QStringLiteral("1.000"),
         "Maximum Expense 1.000 can be read as 1000 or as 1: type 1000 or 1, whichever you mean.", 0},
        {german, "2.500", QStringLiteral("10"),
         "The Maximum Items 2.500 can be read as 2500 or as 2,5: type 2500 or 2,5, whichever you mean.", 0},
        {french, "3", QStringLiteral("1 234,50"), QString(), 1234.5},
        {french, "3", QStringLiteral("1\u00a0234,50"), QString(), 1234.5},
        {german, "3", QStringLiteral("12.50"), QString(), 12.5},
        {german, "3", QStringLiteral("1.5"), QString(), 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name().toStdString() + "|" + c.items + "|" + c.expense.toStdString());
        // The locale is set only for this pass and restored when `desktop` goes out of scope.
        const lw::test::ScopedDefaultLocale desktop(c.desktop);
        // addLamps returns empty for a stored basket, matching an empty `told`; otherwise it
        // returns the refusal text, compared word for word.
        EXPECT_EQ(addLamps(QString::fromLatin1(c.items), c.expense), c.told);
        if (c.told.isEmpty()) {
            EXPECT_DOUBLE_EQ(value("SELECT Bas_MaxExpense FROM Baskets WHERE Bas_Name = 'Lamps'").toDouble(),
                             c.storedExpense);
        }
    }
}

// The basket's Maximum Items takes a whole number as the snipe editor's Quantity does, and
// refuses the rest in its words: "1,50" on a German desktop is no 2 items, nor ",5" 0.
TEST_F(AuctionsWindow, BasketDialogTakesMaximumItemsAsTheSnipeEditorTakesAQuantity) {
    // Each entry gives a desktop locale and the typed text; a non-null `items` is the expected end
    // of the refusal, otherwise `taken` is the whole number that must be stored.
    for (const lw::test::WholeNumberText& c : lw::test::kWholeNumberTexts) {
        SCOPED_TRACE(c.desktop.name().toStdString() + " [" + c.typed.toStdString() + "]");
        const lw::test::ScopedDefaultLocale desktop(c.desktop);
        const QString told = addLamps(c.typed, QStringLiteral("10"));
        if (c.items) {
            // The refusal begins "The Maximum Items" and continues with the entry's own words.
            EXPECT_EQ(told, QStringLiteral("The Maximum Items") + QLatin1String(c.items));
        } else {
            EXPECT_EQ(value("SELECT Bas_MaxItems FROM Baskets WHERE Bas_Name = 'Lamps'").toInt(), c.taken)
                << told.toStdString();
        }
    }
}

// A 51-character name is refused without checking which field is named; only the case with neither
// name nor type must name both fields.
TEST_F(AuctionsWindow, CategoryDialogStoresItsBoxesAndRefusesAnEmptyOrTooLongNameOrNoType) {
    const struct {
        QString name;
        bool seller, bidder, watch;
        bool stored;
        QStringList named; // the fields the refusal names
    } cases[] = {
        {"Clocks", false, false, true, true, {}},
        {"", true, true, false, false, {"Category Name"}},
        {"   ", false, false, true, false, {"Category Name"}},
        {QString(51, 'x'), false, false, true, false, {}},
        {"No type", false, false, false, false, {"Category Type"}}, // it would show nowhere, not even in the tree
        {"", false, false, false, false, {"Category Name", "Category Type"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        run("DELETE FROM Categories WHERE Cat_Index <> 0");
        prompts.prompter.clear();
        frmCategoryEdit* dialog = frmCategoryEdit::AddCategory();
        dialog->findChild<QLineEdit*>("txtName")->setText(c.name);
        dialog->findChild<QCheckBox*>("chkSeller")->setChecked(c.seller);
        dialog->findChild<QCheckBox*>("chkBidder")->setChecked(c.bidder);
        dialog->findChild<QCheckBox*>("chkWatch")->setChecked(c.watch);
        if (!c.stored)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        EXPECT_EQ(dialog->Submit(), c.stored);
        QApplication::processEvents();
        if (c.stored) {
            const auto rs = conn->Execute("SELECT Cat_Name, Cat_SellerCategory, Cat_BidderCategory, Cat_WatchCategory "
                                          "FROM Categories WHERE Cat_Index <> 0");
            ASSERT_FALSE(rs->Eof());
            EXPECT_EQ(rs->Collect(0).toString(), c.name);
            EXPECT_EQ(rs->Collect(1).toBool(), c.seller);
            EXPECT_EQ(rs->Collect(2).toBool(), c.bidder);
            EXPECT_EQ(rs->Collect(3).toBool(), c.watch);
        } else {
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            EXPECT_EQ(prompts.prompter.last().title, "Category Error");
            for (const QString& field : c.named)
                EXPECT_TRUE(prompts.prompter.last().text.contains(field)) << prompts.prompter.last().text.toStdString();
            // After a refusal the dialog still exists, holding what was typed, and only the
            // default category remains.
            EXPECT_TRUE(frmCategoryEdit::Existing());
            EXPECT_EQ(value("SELECT COUNT(*) FROM Categories").toInt(), 1);
        }
    }

    // A watch category shows as a folder once the window is activated again.
    frmAuctions* w = open();
    frmCategoryEdit* dialog = frmCategoryEdit::AddCategory();
    dialog->findChild<QLineEdit*>("txtName")->setText("Stamps");
    dialog->findChild<QCheckBox*>("chkWatch")->setChecked(true);
    ASSERT_TRUE(dialog->Submit());
    w->Activate();
    EXPECT_TRUE(treeLines(w->findChild<QTreeWidget*>("tvwBaskets")).contains("    Stamps"));
}

} // namespace
