#include "LWParseEngine/ItemNumbers.h"

#include <gtest/gtest.h>

using namespace LWParseEngine;

namespace {

// The item an address names, in every form the site writes it.
TEST(ItemNumbers, AnAddressNamesItsItemByItsQueryOrItsItmPath) {
    const struct {
        const char* address;
        QStringList items;
    } cases[] = {
        {"http://h/aw-cgi/eBayISAPI.dll?ViewItem&item=1002", {"1002"}},
        {"http://h/aw-cgi/eBayISAPI.dll?ViewItem&ITEM=0001002", {"1002"}},
        {"http://h/x?item=1001&item=1002", {"1001", "1002"}},
        {"https://h/itm/1002", {"1002"}},
        {"https://h/itm/Brass-lamp/1002?hash=7", {"1002"}},
        {"https://h/ITM/1002/", {"1002"}},
        {"http://h/aw-cgi/eBayISAPI.dll?ViewItem&id=1002", {}},
        {"http://h/lot/1002", {}},
        {"http://h/itm/Brass-lamp", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemsOfAddress(QString::fromLatin1(c.address)), c.items) << c.address;
}

// The item the words of a page name, a tag between them or not; never a tag's.
TEST(ItemNumbers, TheWordsOfAPageNameItsItemsNotItsTags) {
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"Your bid on item 1002 is confirmed.", {"1002"}},
        {"Item #0001002, item number: 7 and ITEM:8", {"1002", "7", "8"}},
        {"<a href=/ViewItem&item=1002>lamp</a> itemize 5 item 9x items 4", {}},
        {"<input name=item value=1002> item <b>1003</b>", {"1003"}},
        {"item 00000", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemsNamedIn(QString::fromLatin1(c.text)), c.items) << c.text;
}

// Numbers of any length compare by their digits, leading zeros aside.
TEST(ItemNumbers, NumbersOfAnyLengthCompareByTheirDigits) {
    EXPECT_TRUE(IsItem(QStringLiteral("00123456789012345678901234"), QStringLiteral("123456789012345678901234")));
    EXPECT_FALSE(IsItem(QStringLiteral("9223372036854775808"), QStringLiteral("9223372036854775809")));
    EXPECT_EQ(OtherItem(QStringLiteral("1001"), {QStringLiteral("1001"), QString(), QStringLiteral("1002")}),
              QStringLiteral("1002"));
    EXPECT_EQ(OtherItem(QStringLiteral("1001"), {QStringLiteral("1001")}), QString());
    EXPECT_EQ(ItemDigits(QStringLiteral(" 0042 ")), QStringLiteral("42"));
    EXPECT_EQ(ItemDigits(QStringLiteral("42a")), QString());
    EXPECT_TRUE(
        SameAddress(QStringLiteral("http://H:80/a?ViewItem&item=1"), QStringLiteral("http://h/a?ViewItem&item=1")));
    EXPECT_FALSE(
        SameAddress(QStringLiteral("http://h/a?ViewItem&item=1"), QStringLiteral("http://h/b?ViewItem&item=1")));
}

} // namespace
