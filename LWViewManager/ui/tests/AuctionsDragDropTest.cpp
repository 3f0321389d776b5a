// Drag and drop in the auctions window: rows dragged from the lists onto the folders and onto
// the snipes list, each acting on the rows dragged (auction and account), and nothing else.
#include "AuctionsWindowFixture.h"
#include "LWEditManager/ui/IEditor.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWViewManager/AuctionDrag.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/ado/Recordset.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

using namespace LWViewManager;

namespace {

// A stand-in snipe editor that records the records it was opened on.
class RecordingSnipeEditor : public QWidget, public LWEditManager::IEditor {
public:
    static inline QStringList opened;
    void EditRecords(LWEditManager::RecordSelection selection, std::shared_ptr<LWEditManager::cFormEvents>,
                     int) override {
        opened << selection.whereSort;
    }
};

class AuctionsDragDrop : public lw::test::AuctionsWindowFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        RecordingSnipeEditor::opened.clear();
        LWEditManager::EditorForms::Register(QStringLiteral("frmSnipeEdit"), [] { return new RecordingSnipeEditor; });
        // alice snipes on 1001, 1002 and 1003, bob on 1001 too; one more category and basket.
        addThreeSnipes();
        run("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('bob', 'y', 'NY')");
        addSnipe("1001", "bob", 11, "WATCHING");
        run("INSERT INTO Categories (Cat_Name, Cat_SellerCategory, Cat_BidderCategory, Cat_WatchCategory) "
            "VALUES ('Lamps', FALSE, FALSE, TRUE)");
        run("INSERT INTO Baskets (Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES ('Clocks', 5, 500)");
        lamps = value("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Lamps'").toInt();
        clocks = value("SELECT Bas_Index FROM Baskets WHERE Bas_Name = 'Clocks'").toInt();
        ASSERT_GT(lamps, 0);
        ASSERT_GT(clocks, 0);
        w = OpenAuctionsWindow();
        tree = w->findChild<QTreeWidget*>("tvwBaskets");
        ASSERT_TRUE(tree);
    }
    void TearDown() override {
        LWEditManager::EditorForms::CloseAll();
        // The program's own snipe editor again for the tests that follow.
        LWEditManager::EditorForms::Register(QStringLiteral("frmSnipeEdit"),
                                             [] { return new LWEditManager::frmSnipeEdit; });
        AuctionsWindowFixture::TearDown();
    }
    // Where every watched auction and snipe is filed.
    QStringList filing() {
        QStringList out;
        for (auto rs = conn->Execute("SELECT WAuc_Item, WAuc_Category FROM WatchAuctions ORDER BY WAuc_Item");
             !rs->Eof(); rs->MoveNext())
            out << rs->Collect(0).toString() + " cat " + rs->Collect(1).toString();
        for (auto rs = conn->Execute("SELECT Sni_Auction, Sni_Bidder, Sni_Basket FROM Snipes ORDER BY 1, 2");
             !rs->Eof(); rs->MoveNext())
            out << rs->Collect(0).toString() + " " + rs->Collect(1).toString() + " bas " + rs->Collect(2).toString();
        return out;
    }
    QTreeWidgetItem* folder(const QString& heading) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == heading)
                return *it;
        return nullptr;
    }
    // The drag of these rows of a list, as the list makes it.
    std::unique_ptr<QMimeData> dragOf(const QString& kind, const QList<AuctionRowKey>& rows) {
        w->SelectKeys(kind, rows);
        return std::unique_ptr<QMimeData>(w->DragData(kind));
    }
    void dropOn(const QString& heading, const QMimeData* data) {
        QTreeWidgetItem* node = folder(heading);
        ASSERT_TRUE(node) << heading.toStdString();
        w->DropOnTree(data, node);
    }

    lw::test::ScopedPrompter prompts;
    frmAuctions* w = nullptr;
    QTreeWidget* tree = nullptr;
    int lamps = 0, clocks = 0;
};

TEST_F(AuctionsDragDrop, TheDragOfRowsCarriesTheirItemNumbersAndAccounts) {
    auto data = dragOf("Snipe", {{"1001", "bob"}, {"1003", "alice"}});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "SNIPES1001*1003");
    EXPECT_EQ(drag::ReadMimeData(data.get()),
              (drag::DraggedRows{drag::DragKind::Snipes, {{"1001", "bob"}, {"1003", "alice"}}}));
    data = dragOf("WatchAuction", {{"1002", ""}, {"1001", ""}});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "AUCTIONS1001*1002"); // in list order
    EXPECT_FALSE(dragOf("WatchAuction", {}));
}

TEST_F(AuctionsDragDrop, SnipesOnACategoryMoveTheirWatchedAuctionsAndOnABasketOnlyTheDraggedSnipes) {
    auto data = dragOf("Snipe", {{"1001", "bob"}, {"1002", "alice"}});
    ASSERT_TRUE(data);
    addAuction("1004", "Arrived meanwhile", 1, lw::wallTime(2026, 1, 20, 10, 0, 0));
    dropOn("Lamps", data.get());
    const QString cat = QString::number(lamps);
    EXPECT_EQ(filing(), QStringList({"1001 cat " + cat, "1002 cat " + cat, "1003 cat 0", "1004 cat 0",
                                     "1001 alice bas 0", "1001 bob bas 0", "1002 alice bas 0", "1003 alice bas 0"}));
    EXPECT_EQ(w->AuctionRows()->rowCount(), 4); // re-queried
    EXPECT_FALSE(w->DropHighlight());

    dropOn("Clocks", data.get());
    const QString bas = QString::number(clocks);
    EXPECT_EQ(filing().mid(4),
              QStringList({"1001 alice bas 0", "1001 bob bas " + bas, "1002 alice bas " + bas, "1003 alice bas 0"}));
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_TRUE(RecordingSnipeEditor::opened.isEmpty());
}

TEST_F(AuctionsDragDrop, AuctionsOnACategoryMoveThemAndOnABasketOrTheSnipesListOpenTheSnipeEditor) {
    auto data = dragOf("WatchAuction", {{"1002", ""}, {"1003", ""}});
    ASSERT_TRUE(data);
    dropOn("Lamps", data.get());
    const QString cat = QString::number(lamps);
    EXPECT_EQ(filing().mid(0, 3), QStringList({"1001 cat 0", "1002 cat " + cat, "1003 cat " + cat}));

    const QStringList filed = filing();
    dropOn("Clocks", data.get());
    w->DropOnList(data.get(), "Snipe");
    EXPECT_EQ(RecordingSnipeEditor::opened,
              QStringList({" WHERE Sni_Auction='1002'", " WHERE Sni_Auction='1002'"})); // the first auction only
    // Snipes on the snipes list, and anything on the auctions list, do nothing.
    auto snipes = dragOf("Snipe", {{"1001", "bob"}});
    ASSERT_TRUE(snipes);
    w->DropOnList(snipes.get(), "Snipe");
    w->DropOnList(snipes.get(), "WatchAuction");
    w->DropOnList(data.get(), "WatchAuction");
    EXPECT_EQ(RecordingSnipeEditor::opened.size(), 2);
    EXPECT_EQ(filing(), filed);
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(AuctionsDragDrop, FoldersThatAreNeitherCategoryBasketNorTrashChangeNothing) {
    auto auctions = dragOf("WatchAuction", {{"1001", ""}, {"1002", ""}});
    auto snipes = dragOf("Snipe", {{"1001", "bob"}});
    ASSERT_TRUE(auctions && snipes);
    const QStringList filed = filing();
    for (const char* heading : {"All Watch Auctions", "Watch Auctions", "All Snipes", "Snipes", "Auctions"})
        for (const QMimeData* data : {auctions.get(), snipes.get()}) {
            SCOPED_TRACE(std::string(heading) + " " + data->text().toStdString());
            addAuction(QString::number(2000 + w->AuctionRows()->rowCount()), "New", 1,
                       lw::wallTime(2026, 1, 20, 10, 0, 0));
            const int rows = w->AuctionRows()->rowCount();
            dropOn(heading, data);
            EXPECT_EQ(w->AuctionRows()->rowCount(), rows + 1); // re-queried all the same
            EXPECT_FALSE(w->DropHighlight());
        }
    EXPECT_EQ(filing().mid(0, 3), filed.mid(0, 3));
    EXPECT_EQ(filing().mid(filing().size() - 4), filed.mid(filed.size() - 4));
    EXPECT_TRUE(RecordingSnipeEditor::opened.isEmpty());
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(AuctionsDragDrop, TextFromAnotherProgramNeverActsOnRecords) {
    const QStringList filed = filing();
    std::vector<std::unique_ptr<QMimeData>> drops;
    for (const char* text : {"AUCTIONS1001", "SNIPES1001*1002", "AUCTIONS1001' OR '1'='1"}) {
        drops.push_back(std::make_unique<QMimeData>());
        drops.back()->setText(QString::fromUtf8(text));
    }
    // The private type with a payload that is not rows of ours.
    for (const char* payload : {"AUCTIONS1001' OR '1'='1\n", "SNIPES1001\nbob\nalice", "SNIPES1001"}) {
        drops.push_back(std::make_unique<QMimeData>());
        drops.back()->setData(drag::MimeType, payload);
    }
    for (const auto& data : drops) {
        SCOPED_TRACE(data->text().toStdString() + data->data(drag::MimeType).toStdString());
        for (const char* heading : {"Lamps", "Clocks", "Trash Can"})
            dropOn(heading, data.get());
        w->DropOnList(data.get(), "Snipe");
    }
    EXPECT_EQ(filing(), filed);
    EXPECT_TRUE(RecordingSnipeEditor::opened.isEmpty());
    EXPECT_TRUE(prompts.prompter.asked().empty());

    // Dragged over the window from outside, even our own type is refused and nothing is
    // highlighted.
    auto ours = dragOf("Snipe", {{"1001", "bob"}});
    ASSERT_TRUE(ours);
    QTreeWidgetItem* lampsNode = folder("Lamps");
    ASSERT_TRUE(lampsNode);
    const QPoint onLamps = tree->visualItemRect(lampsNode).center();
    for (const QMimeData* data : {drops.front().get(), ours.get()}) {
        QDragEnterEvent enter(onLamps, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        EXPECT_FALSE(w->DropHighlight());
        QDropEvent drop(QPointF(onLamps), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        EXPECT_FALSE(drop.isAccepted());
        auto* snipes = w->findChild<QTableView*>("lvwSnipes");
        ASSERT_TRUE(snipes);
        QDropEvent onList(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(snipes->viewport(), &onList);
        EXPECT_FALSE(onList.isAccepted());
    }
    EXPECT_EQ(filing(), filed);
}

TEST_F(AuctionsDragDrop, AMoveThatFailsHalfWayShowsMoveErrorAndKeepsTheEarlierMoves) {
    auto data = dragOf("WatchAuction", {{"1001", ""}, {"1002", ""}, {"1003", ""}});
    ASSERT_TRUE(data);
    run("DELETE FROM Snipes WHERE Sni_Auction = '1002'");
    run("DELETE FROM WatchAuctions WHERE WAuc_Item = '1002'"); // gone since the drag began
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    dropOn("Lamps", data.get());
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Move Error");
    EXPECT_EQ(prompts.prompter.last().text, "The record no longer exists.");
    EXPECT_EQ(prompts.prompter.last().buttons, lw::PromptButtons::Ok);
    EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Warning);
    EXPECT_EQ(filing().mid(0, 2), QStringList({"1001 cat " + QString::number(lamps), "1003 cat 0"}));
    EXPECT_EQ(w->AuctionRows()->rowCount(), 2);
    EXPECT_FALSE(w->DropHighlight());
}

TEST_F(AuctionsDragDrop, RowsOnTheTrashGoThroughTheDeleteCommandsForTheDraggedRowsOnly) {
    addAuction("1004", "No snipe", 1, lw::wallTime(2026, 1, 20, 10, 0, 0));
    w->RefreshRecords();
    const struct {
        const char* kind;
        QList<AuctionRowKey> rows;
        lw::PromptAnswer answer;
        const char* gone; // the row the answer removed, or none
    } cases[] = {
        {"WatchAuction", {{"1004", ""}}, lw::PromptAnswer::No, nullptr},
        {"WatchAuction", {{"1004", ""}}, lw::PromptAnswer::Yes, "1004 cat 0"},
        {"Snipe", {{"1001", "bob"}}, lw::PromptAnswer::Yes, "1001 bob bas 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.rows.first().auction.toStdString());
        auto data = dragOf(c.kind, c.rows);
        ASSERT_TRUE(data);
        QStringList expected = filing();
        if (c.gone)
            expected.removeOne(QString::fromLatin1(c.gone));
        prompts.prompter.clear();
        prompts.prompter.answer(c.answer);
        dropOn("Trash Can", data.get());
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().title, "Delete Confirmation");
        EXPECT_EQ(filing(), expected);
        EXPECT_FALSE(w->DropHighlight());
    }

    // The selection changed after the drag started: the drop still acts on the dragged rows.
    addAuction("1005", "Kept", 1, lw::wallTime(2026, 1, 20, 10, 0, 0));
    addAuction("1006", "Dragged", 1, lw::wallTime(2026, 1, 20, 10, 0, 0));
    w->RefreshRecords();
    auto data = dragOf("WatchAuction", {{"1006", ""}});
    ASSERT_TRUE(data);
    w->SelectKeys("WatchAuction", {{"1005", ""}});
    prompts.prompter.clear();
    prompts.prompter.answer(lw::PromptAnswer::Yes);
    dropOn("Trash Can", data.get());
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_TRUE(prompts.prompter.last().text.startsWith("Dragged")) << prompts.prompter.last().text.toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '1006'").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_Item = '1005'").toInt(), 1);
}

} // namespace
