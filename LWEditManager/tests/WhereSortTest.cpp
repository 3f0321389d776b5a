// Where-and-sort texts: read into presets, built from values.
#include "LWEditManager/WhereSort.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// Presets come only from a WHERE made of AND-joined column=literal tests. An OR or a parenthesised
// group gives none, and so does an unterminated quote. A comparison other than = is dropped while
// its neighbours stay. Doubled quotes become one, and Jet #date# marks are stripped.
TEST(WhereSort, PresetsComeFromWholeLiterals) {
    const struct {
        const char* whereSort;
        std::vector<std::pair<const char*, const char*>> presets;
    } cases[] = {
        {" WHERE Sni_Auction='123'", {{"Sni_Auction", "123"}}},
        {" WHERE Sni_Auction = '123' AND Sni_Bidder='bob' ORDER BY Sni_Auction",
         {{"Sni_Auction", "123"}, {"Sni_Bidder", "bob"}}},
        {" where Sni_Basket=3", {{"Sni_Basket", "3"}}},
        {" WHERE WAuc_Description='a = b AND c' AND x='O''Brien'",
         {{"WAuc_Description", "a = b AND c"}, {"x", "O'Brien"}}},
        {" WHERE a='1' OR b='2'", {}},
        {" WHERE a>1 AND b='2'", {{"b", "2"}}},
        {" WHERE (a='1' AND b='2')", {}},
        {" WHERE n=-4 AND d=#2026-01-02#", {{"n", "-4"}, {"d", "2026-01-02"}}},
        {" ORDER BY a", {}},
        {"", {}},
        {" WHERE a='unterminated", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whereSort);
        const auto found = WherePresets(QString::fromLatin1(c.whereSort));
        // Checked as an assertion so that the loop below never indexes past the end of either
        // list.
        ASSERT_EQ(found.size(), c.presets.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].column, QString::fromLatin1(c.presets[i].first));
            EXPECT_EQ(found[i].value, QString::fromLatin1(c.presets[i].second));
        }
    }
}

TEST(WhereSort, BuiltTextReadsBackItsValues) {
    const std::vector<WhereCondition> values{{"Sni_Auction", "12'3 AND x=1"}, {"Sni_Bidder", "b"}};
    const QString text = WhereEquals(values);
    // The quote inside the value is doubled, so "AND x=1" stays inside one literal instead of
    // adding a condition.
    EXPECT_EQ(text, " WHERE Sni_Auction='12''3 AND x=1' AND Sni_Bidder='b'");
    // Reading the built text back yields the original values, quote and all.
    const auto back = WherePresets(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].value, "12'3 AND x=1");
    // No conditions gives an empty text, not a bare " WHERE".
    EXPECT_EQ(WhereEquals({}), "");
}

} // namespace
