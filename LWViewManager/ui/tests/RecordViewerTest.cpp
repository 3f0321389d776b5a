/*
 * Checks the record viewer: its tree is built from the default list with a root that cannot be
 * collapsed, a table node opens a data view with one tab per query entry while a folder node opens
 * nothing, and view menus are registered by key. The shared prompter lets each test assert that no
 * user prompt appeared.
 */
#include "../../tests/ViewFixture.h"
#include "LWViewManager/ui/RecordViewer.h"
#include "LWViewManager/ui/cSharer.h"
#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/ui/frmDataView.h"
#include "ViewRecords.h"
#include "platform/Error.h"
#include "tests/support/ScriptedPrompter.h"

#include <QPointer>
#include <QTabBar>
#include <QTreeWidget>

using namespace LWViewManager;

namespace {

// A view menu that applies to every interface ("*"), uses its key as its caption and does nothing
// when executed, so only its key matters to the registry.
class NamedMenu : public LWTypeLibrary::IViewMenu {
public:
    explicit NamedMenu(QString key) : m_key(std::move(key)) {}
    QString Interfaces() const override { return QStringLiteral("*"); }
    QString Caption() const override { return m_key; }
    QString Key() const override { return m_key; }
    void Execute(const QString&, const QString&, LWTypeLibrary::ConnectionPtr, int, int) override {}

private:
    QString m_key;
};

} // namespace

class RecordViewerTest : public lw::test::ViewFixture {
protected:
    // Records any prompt shown during a test, so a test can assert that nothing was asked.
    lw::test::ScopedPrompter prompts;
};

TEST_F(RecordViewerTest, TreeComesFromTheDefaultListAndTheRootStaysOpen) {
    RecordViewer viewer;
    viewer.ShowRecords();
    QTreeWidget* tree = viewer.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Records"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 14);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Auction Window"));
    EXPECT_EQ(root->child(4)->text(0), QStringLiteral("Snipes"));
    ASSERT_EQ(root->child(4)->childCount(), 1);
    EXPECT_EQ(root->child(4)->child(0)->text(0), QStringLiteral("Snipes"));
    EXPECT_EQ(viewer.QueryNodes().size(), 47);
    // Collapsing the root is undone so it stays expanded, while a child node may still be
    // collapsed.
    root->setExpanded(false);
    EXPECT_TRUE(root->isExpanded());
    root->child(4)->setExpanded(true);
    root->child(4)->setExpanded(false);
    EXPECT_FALSE(root->child(4)->isExpanded());
    // Building again gives the same tree, not a second one.
    viewer.ShowRecords();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(RecordViewerTest, TableNodeOpensADataViewWithATabPerQueryEntry) {
    addThreeSnipes();
    RecordViewer viewer;
    viewer.ShowRecords();
    // Held by QPointer so that the view becoming null after it is deleted is detected instead of
    // leaving a dangling pointer.
    QPointer<frmDataView> view = viewer.OpenNode(QStringLiteral("SNIPESALL"));
    ASSERT_TRUE(view);
    QStringList tabs;
    for (int i = 0; i < view->Tabs()->count(); ++i)
        tabs << view->Tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"All Snipes", "Open Auctions", "Closed Auctions", "Watching", "Success", "Error"}));
    ASSERT_TRUE(lw::test::waitForRecords(view));
    EXPECT_EQ(view->Model()->rowCount(), 3);
    // Switching tabs re-reads the grid with that tab's query, narrowing the three snipes to two.
    view->Tabs()->setCurrentIndex(1); // open auctions, by the site clock
    ASSERT_TRUE(lw::test::waitForRecords(view));
    EXPECT_EQ(view->Model()->rowCount(), 2);
    // The program's own grids: what a record command tells of their rows never asks the user to
    // change their SQL.
    ASSERT_TRUE(view->CurrentGrid());
    EXPECT_FALSE(view->CurrentGrid()->UsersSql());
    view->close();
    EXPECT_FALSE(viewer.OpenNode(QStringLiteral("SNIPES"))); // a folder does nothing
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(RecordViewerTest, ViewMenusAreKeptByKeyAndSurviveANewComponent) {
    RecordViewer viewer;
    viewer.AddViewMenu(std::make_shared<NamedMenu>(QStringLiteral("RECORDEDITOR")));
    // A second menu with the same key is refused with lw::Error instead of replacing the first.
    EXPECT_THROW(viewer.AddViewMenu(std::make_shared<NamedMenu>(QStringLiteral("RECORDEDITOR"))), lw::Error);
    cSharer another;
    EXPECT_EQ(another.Name(), QStringLiteral("View Manager"));
    // Constructing another cSharer leaves the one menu already registered in place.
    EXPECT_EQ(mMain::ComponentViewMenus().Count(), 1);
}
