// The auctions window as a user meets it: a press that activates the window still starts a
// drag, what was just stored shows in the open lists, a folder that cannot be read is said
// and the window goes on, and the panes keep what the user set.
#include "AuctionsWindowFixture.h"
#include "LWEditManager/RecordStore.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/AuctionDrag.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "LWViewManager/ui/frmDataView.h"
#include "ViewRecords.h"
#include "LWViewManager/RecordsetModel.h"
#include "platform/ado/Recordset.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

using namespace LWViewManager;

namespace {

class AuctionsRefresh : public lw::test::AuctionsWindowFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::PlaySound,
                         [this](const QString& file) { sounds << file; });
        mMain::SetLinker(&linker);
        addThreeSnipes();
        run("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('Lamps', 1)");
        lamps = value("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Lamps'").toString();
    }
    void TearDown() override {
        frmAuctions::SetDragRunner(nullptr);
        AuctionsWindowFixture::TearDown();
        mMain::SetLinker(nullptr);
    }
    frmAuctions* open() {
        w = OpenAuctionsWindow();
        QObject::connect(w, &frmAuctions::RecordsRequeried, [this] { ++requeries; });
        tree = w->findChild<QTreeWidget*>("tvwBaskets");
        auctions = w->findChild<QTableView*>("lvwAuctions");
        return w;
    }
    QStringList items(const QString& kind) {
        QStringList out;
        for (const AuctionRowKey& key : w->SelectedKeys(kind))
            out << key.auction;
        return out;
    }
    QPoint center(int row) { return auctions->visualRect(auctions->model()->index(row, 5)).center(); }

    LWTypeLibrary::cLinker linker;
    QStringList sounds;
    int requeries = 0;
    QString lamps;
    frmAuctions* w = nullptr;
    QTreeWidget* tree = nullptr;
    QTableView* auctions = nullptr;
    lw::test::ScopedPrompter prompts;
};

TEST_F(AuctionsRefresh, APressThatActivatesTheWindowStartsADragThatMovesTheRow) {
    open();
    ASSERT_TRUE(tree && auctions);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(w->isActiveWindow());

    std::optional<drag::DraggedRows> dragged;
    frmAuctions::SetDragRunner([&](QWidget* source, QMimeData* data) {
        std::unique_ptr<QMimeData> owned(data);
        EXPECT_EQ(source, auctions);
        dragged = drag::ReadMimeData(owned.get());
        w->DropOnTree(owned.get(), FolderNode(tree, lamps + "CAT"));
    });
    const int row = w->AuctionRows()->RowOf({"1002", ""});
    ASSERT_GE(row, 0);
    const QPoint start = center(row);
    const int step = auctions->rowHeight(row);

    // As the X server delivers them: the press, then the window's activation, then the motion.
    QTest::mousePress(auctions->viewport(), Qt::LeftButton, {}, start);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(w->isActiveWindow());
    QTest::mouseMove(auctions->viewport(), start + QPoint(0, step));
    QTest::mouseMove(auctions->viewport(), start + QPoint(0, 2 * step + QApplication::startDragDistance()));
    QTest::mouseRelease(auctions->viewport(), Qt::LeftButton, {}, start + QPoint(0, 2 * step));

    ASSERT_TRUE(dragged.has_value());
    EXPECT_EQ(dragged->rows, (QList<AuctionRowKey>{{"1002", ""}}));
    EXPECT_EQ(value("SELECT WAuc_Category FROM WatchAuctions WHERE WAuc_Item = '1002'").toString(), lamps);
    EXPECT_EQ(value("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Category = " + lamps).toInt(), 1);
    EXPECT_EQ(items("WatchAuction"), QStringList{"1002"}); // the motion selected nothing more
}

TEST_F(AuctionsRefresh, LocatingARowIsNoFolderClickOneSoundOneRequeryAndTheListsToolbar) {
    run("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES ('Clocks', 1, 10)");
    const QString clocks = value("SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Clocks'").toString();
    open();
    QApplication::setActiveWindow(w);
    const struct {
        const char* command;
        const char* from; // the list the row is chosen in
        AuctionRowKey row;
        const char* kind;
        const char* target; // the list that shows the row found, and its toolbar
        const char* toolbar;
    } cases[] = {
        {"mnuAuctionLocateSnipe", "lvwAuctions", {"1002", ""}, "WatchAuction", "Snipe", "tbSnipes"},
        {"mnuSnipeLocateAuction", "lvwSnipes", {"1003", "alice"}, "Snipe", "WatchAuction", "tbAuctions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The source list shows everything, the target list a folder without the row.
        w->CurrentAuctionFolder = QString(c.kind) == "Snipe" ? lamps + "CAT" : QString("AllAuctions");
        w->CurrentSnipeFolder = QString(c.kind) == "Snipe" ? QString("AllSnipes") : clocks + "BAS";
        w->RefreshRecords();
        auto* from = w->findChild<QTableView*>(c.from);
        ASSERT_TRUE(from);
        from->setFocus();
        w->SelectKeys(c.kind, {c.row});
        QApplication::processEvents();
        sounds.clear();
        requeries = 0;
        QAction* action = w->findChild<QAction*>(c.command);
        ASSERT_TRUE(action);
        action->trigger();
        EXPECT_EQ(sounds, QStringList{"click.wav"});
        EXPECT_EQ(requeries, 1);
        EXPECT_EQ(items(c.target), QStringList{c.row.auction});
        EXPECT_TRUE(w->findChild<QToolBar*>(c.toolbar)->isVisibleTo(w));
        EXPECT_FALSE(w->findChild<QToolBar*>("tbBaskets")->isVisibleTo(w));
        EXPECT_TRUE(prompts.prompter.asked().empty());
    }
}

TEST_F(AuctionsRefresh, AFolderReadThatFailsOnActivationIsToldAndTheWindowGoesOn) {
    open();
    ASSERT_EQ(w->AuctionRows()->rowCount(), 3);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    run("ALTER TABLE Baskets RENAME TO BasketsAway");
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    QApplication::setActiveWindow(w); // the activation rebuilds the folders
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Data Source Error");
    EXPECT_TRUE(prompts.prompter.last().text.contains("BASKETS", Qt::CaseInsensitive))
        << prompts.prompter.last().text.toStdString();

    // Closing the box activates the window again: that does not ask again.
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(prompts.prompter.asked().size(), 1u);

    // Once the folders read again, the window works as before.
    run("ALTER TABLE BasketsAway RENAME TO Baskets");
    addAuction("1004", "Candle", 2, lw::wallTime(2026, 1, 17, 9, 0, 0));
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(w->AuctionRows()->rowCount(), 4);
    EXPECT_TRUE(FolderNode(tree, lamps + "CAT"));
    EXPECT_EQ(prompts.prompter.asked().size(), 1u);
}

TEST_F(AuctionsRefresh, ColumnWidthsAreKeptForEachFolderLayout) {
    open();
    QHeaderView* header = auctions->horizontalHeader();
    const int all = header->count();
    int section = AuctionListModel::kIconColumns;
    while (section < all && header->isSectionHidden(section))
        ++section;
    ASSERT_LT(section, all);
    header->resizeSection(section, 222);
    w->CurrentAuctionFolder = lamps + "CAT"; // one field more
    w->RefreshRecords();
    ASSERT_NE(header->count(), all);
    EXPECT_EQ(header->sectionSize(section), 222); // a layout not seen yet starts from the shared columns
    header->resizeSection(section, 111);
    w->CurrentAuctionFolder = "AllAuctions";
    w->RefreshRecords();
    EXPECT_EQ(header->sectionSize(section), 222);
    w->CurrentAuctionFolder = lamps + "CAT";
    w->RefreshRecords();
    EXPECT_EQ(header->sectionSize(section), 111);
}

TEST_F(AuctionsRefresh, TheTreeOpensWideEnoughForItsNamesThenKeepsTheUsersWidth) {
    run("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('Victorian pocket watches', 1)");
    open();
    QApplication::processEvents();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        SCOPED_TRACE((*it)->text(0).toStdString());
        const QRect rect = tree->visualItemRect(*it);
        const int text = tree->iconSize().width() + tree->fontMetrics().horizontalAdvance((*it)->text(0));
        EXPECT_LE(rect.left() + text, tree->viewport()->width());
    }

    // Once the user has moved the bar, the tree keeps that width, in this window and the next.
    auto* bar = w->findChild<QSplitter*>("SizeBar1");
    ASSERT_TRUE(bar);
    bar->setSizes({90, w->width() - 90});
    const int chosen = bar->sizes().value(0);
    ASSERT_LT(chosen, 100);
    emit bar->splitterMoved(chosen, 1);
    EXPECT_EQ(LWTypeLibrary::LWGetSetting("ViewManager", "LeftSplitter", QString()), QString::number(chosen * 15));
    CloseWindows();
    open();
    QApplication::processEvents();
    EXPECT_EQ(w->findChild<QSplitter*>("SizeBar1")->sizes().value(0), chosen);
}

TEST_F(AuctionsRefresh, WhatIsStoredElsewhereShowsInTheOpenListsAndDataViews) {
    open();
    ASSERT_EQ(w->AuctionRows()->rowCount(), 3);
    cViewWindow view;
    view.AddGrid(conn, "SELECT * FROM Users", 1, "Users", "User");
    QPointer<frmDataView> users = view.Show(QString(), QString());
    ASSERT_TRUE(users);
    ASSERT_TRUE(lw::test::waitForRecords(users));
    ASSERT_EQ(users->Model()->rowCount(), 1);

    // An account saved in its editor, a watched auction saved in its editor.
    LWEditManager::RecordStore accounts;
    accounts.Open(conn, "SELECT * FROM Users", QString(), {"Usr_UserName"});
    accounts.Insert({{"Usr_UserName", "carol"}, {"Usr_Password", "p"}, {"Usr_State", "TX"}});
    LWEditManager::RecordStore watched;
    watched.Open(conn, "SELECT * FROM WatchAuctions", QString(), {"WAuc_Item"});
    watched.Insert({{"WAuc_Item", "1004"}, {"WAuc_Description", "Candle"}});
    QApplication::processEvents();
    // The view of the accounts is read again on a worker and shows the new one when it is in.
    EXPECT_TRUE(lw::test::waitFor([&] { return users->Model()->rowCount() == 2; }));
    EXPECT_GE(w->AuctionRows()->RowOf({"1004", ""}), 0);
    users->close();
}

} // namespace
