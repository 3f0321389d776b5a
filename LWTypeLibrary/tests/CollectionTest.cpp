/*
 * Checks the Collection container. Iteration follows the order in which items were added,
 * including items added without a key. Lookup by key ignores case and gives null for an absent
 * key. A key that differs only in case counts as a duplicate: Add refuses it with lw::Error,
 * TryAdd returns false, and the first item stays.
 */
#include "LWTypeLibrary/Collection.h"

#include <gtest/gtest.h>

using LWTypeLibrary::Collection;

TEST(Collection, KeepsInsertionOrderAndFindsKeysWithoutRegardToCase) {
    Collection<int> c;
    c.Add(std::make_shared<int>(3), QStringLiteral("Zeta"));
    c.Add(std::make_shared<int>(1));
    c.Add(std::make_shared<int>(2), QStringLiteral("alpha"));
    std::vector<int> order;
    for (const auto& p : c)
        order.push_back(*p);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
    ASSERT_TRUE(c.Item(QStringLiteral("ALPHA")));
    EXPECT_EQ(*c.Item(QStringLiteral("ALPHA")), 2);
    EXPECT_EQ(c.Item(QStringLiteral("missing")), nullptr);
}

TEST(Collection, DuplicateKeyIsRefusedAndKeepsTheFirst) {
    Collection<int> c;
    c.Add(std::make_shared<int>(1), QStringLiteral("KEY"));
    EXPECT_THROW(c.Add(std::make_shared<int>(2), QStringLiteral("key")), lw::Error);
    EXPECT_FALSE(c.TryAdd(std::make_shared<int>(3), QStringLiteral("Key")));
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(*c.Item(QStringLiteral("KEY")), 1);
}
