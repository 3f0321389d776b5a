/*
 * Checks the fixed identity the data manager's cSharer reports: the name "DataManager", version
 * 1.2.0, an empty description, and empty process, config, display and view-menu collections.
 */
#include "LWDataManager/cSharer.h"

#include <gtest/gtest.h>

TEST(DataManagerSharer, NamesItselfAndReportsItsVersion) {
    LWDataManager::cSharer sharer;
    EXPECT_EQ(sharer.Name(), QStringLiteral("DataManager"));
    EXPECT_EQ(sharer.Major(), 1);
    EXPECT_EQ(sharer.Minor(), 2);
    EXPECT_EQ(sharer.Revision(), 0);
    EXPECT_TRUE(sharer.Description().isEmpty());
    EXPECT_EQ(sharer.GetProcesses().Count(), 0);
    EXPECT_EQ(sharer.GetConfigs().Count(), 0);
    EXPECT_EQ(sharer.GetDisplays().Count(), 0);
    EXPECT_EQ(sharer.GetViewMenus().Count(), 0);
}
