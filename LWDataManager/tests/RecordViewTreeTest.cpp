// The record-view tree as the record viewer reads it: nodes hang from earlier nodes, grids
// from view nodes, and every grid tag splits into its three parts.

#include "LWDataManager/ViewLists.h"
#include "LWDataManager/tests/ListRows.h"
#include "tests/support/TempHome.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace LWDataManager;
using LWDataManager::test::rowsOf;

namespace {

// Filled in as the record-view list is read. tagOfKey starts with the root "Main" so that
// top-level nodes find their parent. childrenOf and gridsOf keep list order because entries are
// appended as rows are read. gridKinds collects the distinct third parts of grid tags.
struct Tree {
    QHash<QString, QString> tagOfKey{{"Main", "FOLDER:MAIN"}};
    QHash<QString, QStringList> gridsOf; // view key -> grid headings in tab order
    QHash<QString, QStringList> childrenOf;
    QSet<QString> gridKinds;
};

class RecordViewTreeTest : public ::testing::Test {
protected:
    lw::test::TempHome home;
};

} // namespace

TEST_F(RecordViewTreeTest, EveryNodeHangsFromAnEarlierNodeAndEveryGridTagSplitsInThree) {
    // refreshViewLists writes the lists read below. kinds collects the names in the view table
    // list, and each grid's kind must be one of them.
    refreshViewLists();
    QSet<QString> kinds;
    for (const auto& t : rowsOf(*getXMLFile(kViewTableList)))
        kinds << t.value("Name").toString();

    Tree tree;
    int folders = 0, views = 0, grids = 0;
    // A row with a Key is a node and must come after its parent. A row without one is a grid tab
    // of its parent view node. A grid tag reads "QUERY:<sql>:<kind>" and is split on ':', so a
    // colon inside the SQL would give more than three parts.
    for (const auto& row : rowsOf(*getXMLFile(kRecordViewList))) {
        const QString parent = row.value("Parent").toString().trimmed();
        const QString key = row.value("Key").toString().trimmed();
        const QString heading = row.value("Heading").toString().trimmed();
        const QString tag = row.value("Tag").toString().trimmed();
        const QStringList parts = tag.split(':');
        SCOPED_TRACE((heading + " " + tag).toStdString());

        if (!key.isEmpty()) {
            EXPECT_TRUE(tree.tagOfKey.contains(parent)) << "parent not added before";
            EXPECT_FALSE(tree.tagOfKey.contains(key)) << "key used twice";
            tree.tagOfKey.insert(key, tag);
            tree.childrenOf[parent] << key;
            if (parts[0] == "FOLDER") {
                EXPECT_EQ(parent, "Main");
                EXPECT_EQ(tag, "FOLDER::");
                ++folders;
            } else if (parts[0] == "TABLE") {
                EXPECT_TRUE(tree.tagOfKey.value(parent).startsWith("FOLDER"));
                EXPECT_TRUE(key.startsWith(parent)) << "a view's key begins with its folder's";
                ++views;
            } else {
                EXPECT_EQ(tag, "OTHER:AuctionWindow");
            }
            continue;
        }
        ++grids;
        ASSERT_EQ(parts.size(), 3) << "the SQL must hold no colon";
        EXPECT_EQ(parts[0], "QUERY");
        EXPECT_TRUE(parts[1].startsWith("SELECT ", Qt::CaseInsensitive));
        EXPECT_TRUE(kinds.contains(parts[2])) << "no view table for the grid's kind";
        EXPECT_EQ(tree.tagOfKey.value(parent), "TABLE::") << "a grid hangs from a view node";
        EXPECT_EQ(row.value("Image").toString(), "grid");
        EXPECT_FALSE(tree.gridsOf.value(parent).contains(heading)) << "two tabs of one view share a heading";
        tree.gridsOf[parent] << heading;
        tree.gridKinds << parts[2];
    }

    // Main has 14 children but there are only 13 folders. Views must hang from folders, not Main,
    // so the fourteenth child of Main is the OTHER:AuctionWindow node.
    EXPECT_EQ(folders, 13);
    EXPECT_EQ(views, 16);
    EXPECT_EQ(grids, 47);
    EXPECT_EQ(tree.childrenOf.value("Main").size(), 14);
    // Every view node must open at least one grid tab.
    for (auto it = tree.tagOfKey.cbegin(); it != tree.tagOfKey.cend(); ++it) {
        if (it.value() == "TABLE::") {
            EXPECT_FALSE(tree.gridsOf.value(it.key()).isEmpty()) << it.key().toStdString() << " opens no grid";
        }
    }

    // The grids use 16 distinct kinds, and none of them is one of the three named kinds.
    EXPECT_EQ(tree.gridKinds.size(), 16);
    for (const char* kind : {"BidHistory", "Category", "eMailTemplate"})
        EXPECT_FALSE(tree.gridKinds.contains(kind)) << kind;

    // Tabs follow list order even where a view's grids are spread through the list.
    EXPECT_EQ(tree.gridsOf.value("FEEDBACKSALL"),
              QStringList({"All Messages", "Need Confirmation", "Ready to Send", "Success", "Error"}));
    EXPECT_EQ(tree.gridsOf.value("SNIPESALL"),
              QStringList({"All Snipes", "Open Auctions", "Closed Auctions", "Watching", "Success", "Error"}));
    EXPECT_EQ(tree.childrenOf.value("SALEAUCS"), QStringList({"SALEAUCSFORSALE", "SALEAUCSTRANS"}));
}
