#include "LWTypeLibrary/cSharer.h"

#include <gtest/gtest.h>

TEST(CoreSharer, NamesItselfReportsItsVersionAndOffersNothing) {
    LWTypeLibrary::cSharer sharer;
    EXPECT_EQ(sharer.Name(), QStringLiteral("Core Interface Manager"));
    EXPECT_EQ(sharer.Major(), 1);
    EXPECT_EQ(sharer.Minor(), 2);
    EXPECT_EQ(sharer.Revision(), 0);
    EXPECT_TRUE(sharer.Description().isEmpty());
    EXPECT_EQ(sharer.GetProcesses().Count(), 0);
    EXPECT_EQ(sharer.GetConfigs().Count(), 0);
    EXPECT_EQ(sharer.GetDisplays().Count(), 0);
    EXPECT_EQ(sharer.GetViewMenus().Count(), 0);
    sharer.SetConnection(nullptr);
    sharer.SetLinker(nullptr);
    sharer.ReceiveMessage(QStringLiteral("SHOWSNIPES"));
    sharer.Execute();
    sharer.Terminate();
}
