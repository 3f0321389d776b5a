/*
 * Checks grid row colouring by time left and by snipe status, the reading of colour settings in
 * decimal and "&H" hexadecimal, and how a query node tag splits into SQL and kind. It also checks
 * the default record tree and which view menu entries apply to which kinds. Tests that read or
 * write settings run inside a lw::test::TempHome.
 */
#include "LWTypeLibrary/IViewMenu.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWViewManager/RecordTree.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/cGridColorer.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace LWViewManager;

// The foreground goes 0xFF below ten minutes left, 0x80 from ten minutes to under an hour, 0 from
// an hour on, and 0x808080 for "OVER". Row 1 takes the odd back colour and row 2 the even one.
TEST(GridColorer, AuctionTextFollowsTheTimeLeft) {
    lw::test::TempHome home;
    cGridColorer colorer;
    colorer.Load(QStringLiteral("WatchAuction"));
    struct Case {
        const char* left;
        quint32 fore;
    } cases[] = {{"OVER", 0x808080},    {"00:00:09:59", 0xFF}, {"00:00:10:00", 0x80},
                 {"00:00:59:59", 0x80}, {"00:01:00:00", 0x0},  {"01:00:00:00", 0x0}};
    for (const Case& c : cases)
        EXPECT_EQ(colorer.ColorRow(1, QString(), QString::fromLatin1(c.left)).fore, c.fore) << c.left;
    EXPECT_EQ(colorer.ColorRow(1, QString(), QString()).back, 16777215u); // AucOddColor
    EXPECT_EQ(colorer.ColorRow(2, QString(), QString()).back, 65535u);    // AucEvenColor
}

// The status match is exact and case-sensitive, so "watching" gets no back colour. A kind loaded
// as "snipe" does not match "Snipe", so its rows are striped regardless of status.
TEST(GridColorer, SnipesByExactStatusOthersStriped) {
    lw::test::TempHome home;
    LWTypeLibrary::LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("SnipeWatchColor"),
                                QStringLiteral("&H123456"));
    cGridColorer snipes;
    snipes.Load(QStringLiteral("Snipe"));
    EXPECT_EQ(snipes.ColorRow(1, QStringLiteral("WATCHING"), {}).back, 0x123456u);
    EXPECT_EQ(snipes.ColorRow(2, QStringLiteral("CANCELLED"), {}).back, 0xFFFFC0u);
    EXPECT_EQ(snipes.ColorRow(3, QStringLiteral("ERROR SENDING"), {}).back, 0xC0C0FFu);
    EXPECT_FALSE(snipes.ColorRow(4, QStringLiteral("watching"), {}).back);
    cGridColorer users;
    users.Load(QStringLiteral("snipe"));                                          // kinds compare exactly: striped
    EXPECT_EQ(users.ColorRow(1, QStringLiteral("WATCHING"), {}).back, 65535u);    // EvenColor on odd rows
    EXPECT_EQ(users.ColorRow(2, QStringLiteral("WATCHING"), {}).back, 16777215u); // OddColor on even rows
}

// A colour may be decimal or "&H" hex, with an optional trailing "&" and any case. Names, negative
// numbers and empty text are refused. An unreadable stored value makes ReadColor fall back to the
// default.
TEST(ViewSettings, ColoursReadInDecimalAndHexadecimal) {
    struct Case {
        const char* text;
        bool ok;
        quint32 color;
    } cases[] = {{"65535", true, 65535},
                 {"&HFFFFC0", true, 0xFFFFC0},
                 {"&hff&", true, 0xFF},
                 {"&H00FFFFFF", true, 0xFFFFFF},
                 {"16777152", true, 16777152},
                 {"yellow", false, 0},
                 {"-1", false, 0},
                 {"", false, 0}};
    for (const Case& c : cases) {
        quint32 color = 0;
        EXPECT_EQ(settings::ParseColor(QString::fromLatin1(c.text), &color), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.text;
        }
    }
    lw::test::TempHome home;
    LWTypeLibrary::LWSetSetting(QStringLiteral("ViewManager"), QStringLiteral("Completed"), QStringLiteral("grey"));
    EXPECT_EQ(settings::ReadColor(settings::Completed), 0x808080u); // unreadable: the default
}

// The kind is taken only from after the last colon, so colons inside the SQL, such as a time, stay
// part of the command. A tag with no second colon has an empty kind, and a bare "QUERY" leaves
// both empty.
TEST(QueryNode, SqlMayHoldColons) {
    struct Case {
        const char* tag;
        const char* sql;
        const char* kind;
    } cases[] = {
        {"QUERY:SELECT * FROM [Isnipes]:Snipe", "SELECT * FROM [Isnipes]", "Snipe"},
        {"QUERY:SELECT * FROM X WHERE T > #1/2/2026 10:30:00#:WatchAuction",
         "SELECT * FROM X WHERE T > #1/2/2026 10:30:00#", "WatchAuction"},
        {"QUERY:SELECT 1", "SELECT 1", ""},
        {"QUERY", "", ""},
    };
    for (const Case& c : cases) {
        cQueryNode node;
        node.LoadData(QStringLiteral("P"), QStringLiteral("H"), QString::fromLatin1(c.tag));
        EXPECT_EQ(node.CmdText, QString::fromLatin1(c.sql)) << c.tag;
        EXPECT_EQ(node.Interface, QString::fromLatin1(c.kind)) << c.tag;
    }
}

// The default list yields 30 nodes and 47 query nodes, and the first node opens the auction
// window. ActionOf maps a "TABLE::" tag to OpenTable and a "FOLDER::" tag to no action. Six grids
// sit under SNIPESALL, and each is of kind Snipe.
TEST(RecordTree, DefaultListGivesNodesAndGrids) {
    lw::test::TempHome home;
    const RecordTreeRows rows = ReadRecordTree();
    EXPECT_EQ(rows.nodes.size(), 30);
    ASSERT_EQ(rows.queryNodes.size(), 47);
    EXPECT_EQ(rows.nodes.first().Key, QStringLiteral("AUCTIONWINDOW"));
    EXPECT_EQ(ActionOf(rows.nodes.first().Tag), NodeAction::OpenAuctionWindow);
    EXPECT_EQ(ActionOf(QStringLiteral("TABLE::")), NodeAction::OpenTable);
    EXPECT_EQ(ActionOf(QStringLiteral("FOLDER::")), NodeAction::None);
    int snipeGrids = 0;
    for (const cQueryNodePtr& node : rows.queryNodes)
        if (node->Parent == QLatin1String("SNIPESALL")) {
            ++snipeGrids;
            EXPECT_EQ(node->Interface, QStringLiteral("Snipe"));
        }
    EXPECT_EQ(snipeGrids, 6);
}

// "*" applies to every kind. Otherwise the list is split on commas or spaces and a whole name must
// match, ignoring case, so "Snipes" does not match "Snipe". An empty list or an empty kind never
// applies.
TEST(ViewMenu, AppliesToListedKindsOnly) {
    struct Case {
        const char* interfaces;
        const char* kind;
        bool applies;
    } cases[] = {
        {"*", "User", true},
        {"eBayUser", "User", false},
        {"eBayUser", "ebayuser", true},
        {"Snipe,WatchAuction", "WatchAuction", true},
        {"Snipe WatchAuction", "Snipe", true},
        {"Snipes", "Snipe", false},
        {"", "Snipe", false},
        {"Snipe", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LWTypeLibrary::ViewMenuAppliesTo(QString::fromLatin1(c.interfaces), QString::fromLatin1(c.kind)),
                  c.applies)
            << c.interfaces << " / " << c.kind;
}
