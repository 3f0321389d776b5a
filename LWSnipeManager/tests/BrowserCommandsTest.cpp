#include "LWSnipeManager/BrowserCommands.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace LWSnipeManager;

TEST(BrowserCommands, TheItemNumberIsTakenFromTheAddressAndAnAddressWithoutOneGivesNone) {
    const struct {
        const char* address;
        const char* item;
    } cases[] = {
        {"http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=1234567&rd=1", "1234567"},
        {"http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=1234567", "1234567"},
        {"http://cgi.ebay.com/ws/eBayISAPI.dll?viewitem&ITEM=7654321", "7654321"}, // letter case
        {"http://x/?ViewItem&item=111&from=item=222&rd=1", "222"},                 // the last counts
        {"http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&rd=1", ""},                // none
        {"http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=&rd=1", ""},          // an empty one
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemNumberFromAddress(QString::fromLatin1(c.address)), QString::fromLatin1(c.item)) << c.address;
}

TEST(BrowserCommands, TheSnipeClauseQuotesTheItemNumber) {
    EXPECT_EQ(SnipeWhereClause("1234567"), " WHERE Sni_Auction='1234567'");
    EXPECT_EQ(SnipeWhereClause("1' OR '1'='1"), " WHERE Sni_Auction='1'' OR ''1''=''1'");
}

TEST(BrowserCommands, EachToolbarKeyHasItsAction) {
    const struct {
        const char* key;
        ToolbarAction action;
    } cases[] = {
        {"back", ToolbarAction::GoBack},
        {"forward", ToolbarAction::GoForward},
        {"stop", ToolbarAction::Stop},
        {"refresh", ToolbarAction::Refresh},
        {"favorites", ToolbarAction::ShowFavorites},
        {"find", ToolbarAction::ShowSearch},
        {"configure", ToolbarAction::ShowSettings},
        {"WATCHAUCTIONWINDOW", ToolbarAction::ShowDisplay},
        {"AlertViewer", ToolbarAction::ShowDisplay},
        {"components", ToolbarAction::ShowComponents},
        {"", ToolbarAction::None},
        {"Back", ToolbarAction::None}, // keys are compared exactly
        {"auction", ToolbarAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolbarActionOf(QString::fromLatin1(c.key)), c.action) << c.key;

    QStringList order;
    for (const ToolbarButton& b : MainToolbarButtons())
        order << (b.separator() ? QStringLiteral("|") : QString::fromLatin1(b.key));
    EXPECT_EQ(order.join(' '),
              "back forward stop refresh | favorites find | configure WATCHAUCTIONWINDOW AlertViewer | "
              "components");
}
