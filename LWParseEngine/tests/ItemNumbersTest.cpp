/*
 * Checks the item-number helpers against tables of inputs and the answers expected for them. The
 * helpers covered pull item numbers out of an address, out of a page's words and out of a bid
 * form's "item" field, compare numbers by their digits, and compare addresses. Each table test
 * runs all its cases and streams the case's input or name into a failure, so one failing row
 * doesn't hide the others. The tests share no state and may run in any order.
 */
#include "LWParseEngine/ItemNumbers.h"

#include <gtest/gtest.h>

using namespace LWParseEngine;

namespace {

// The item an address names, in every form the site writes it.
TEST(ItemNumbers, AnAddressNamesItsItemByItsQueryOrItsItmPath) {
    // Each address is paired with every item it names, in order; an empty list means it names
    // none. "ITEM=0001002" gives "1002", so the key is matched in any case and leading zeros are
    // dropped. Neither an "id=" query nor a "lot" path counts, and an "itm" path with no number
    // gives nothing.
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
    // The address is streamed into the failure so the row that failed is named. The empty address
    // must give an empty list.
    for (const auto& c : cases)
        EXPECT_EQ(ItemsOfAddress(QString::fromLatin1(c.address)), c.items) << c.address;
}

// The item the words of a page name, a tag between them or not; never a tag's.
TEST(ItemNumbers, TheWordsOfAPageNameItsItemsNotItsTags) {
    // "item" must stand as a whole word, and a "#", "number" or ":" may follow it before the
    // digits. "itemize", "items", "item 9x" and an item inside a tag's attribute give nothing.
    // Tags between the word and its number are passed over: "item <b>1003</b>" gives "1003". An
    // all-zero number gives nothing.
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
    // Each text is read as Latin-1, and the expected list keeps the order in which the page names
    // its items.
    for (const auto& c : cases)
        EXPECT_EQ(ItemsNamedIn(QString::fromLatin1(c.text)), c.items) << c.text;
}

// The bid form's own "item" field: the one in the form that holds the key field, written in
// any way a page writes a field; an item field of any other form on the page is not the bid's.
TEST(ItemNumbers, TheBidFormNamesItsItemInTheItemFieldBesideItsKey) {
    // Here "item" is the expected digits, or "" where the page has no bid item. The key field
    // picks the form: its own form's item field counts, and any other form's does not. A key
    // outside any form pairs with a formless item field, and a "<form>" inside a comment is not a
    // form.
    const struct {
        const char* name;
        const char* page;
        const char* item;
    } cases[] = {
        {"quoted, hidden", R"(<form><input type="hidden" name="item" value="1002"><input name="key" value="k"></form>)",
         "1002"},
        {"unquoted, any case, value first",
         "<FORM action=/x><INPUT VALUE=0001002 TYPE=HIDDEN NAME=ITEM><input name=KEY value=k></FORM>", "1002"},
        {"single quotes, line breaks between attributes",
         "<form>\r\n<input\r\ntype='hidden'\r\nname='item'\r\nvalue='1002'/>\r\n<input name='key' value='k'/></form>",
         "1002"},
        {"after the key", "<form><input name=key value=k><input type=hidden name=item value=1002></form>", "1002"},
        {"no item field", "<form><input name=key value=k></form>", ""},
        {"an item field of no number", "<form><input name=item value=lamp><input name=key value=k></form>", ""},
        {"an empty item field", "<form><input name=item value=\"\"><input name=key value=k></form>", ""},
        {"no key field", "<form><input type=hidden name=item value=1002></form>", ""},
        {"a watch-list form before it",
         "<form action=/watch><input name=item value=1002></form><form><input name=key value=k></form>", ""},
        {"a search box after it",
         "<form><input name=key value=k><input name=item value=1001></form>"
         "<form action=/search><input name=item value=1002></form>",
         "1001"},
        {"an item field past the form's end", "<form><input name=key value=k></form><input name=item value=1002>", ""},
        {"a key field in no form, beside an item field",
         "<input name=item value=1002><input name=key value=k><form><input name=item value=1003></form>", "1002"},
        {"the key field's own form, not another's key",
         "<form><input name=item value=1003><input name=key value=a></form>"
         "<form><input name=item value=1002><input name=key value=b></form>",
         "1003"},
        {"a form in a comment", "<!-- <form> --><input name=item value=1002><input name=key value=k>", "1002"},
        {"an item named in words only", "<p>Brass lamp, item 1002</p><form><input name=key value=k></form>", ""},
        {"names like it",
         "<form><input name=itemid value=1002><input name=items value=1003><input name=key value=k>"
         "<input data-name=item value=1004></form>",
         ""},
        {"a tag named like an input", "<form><inputs name=item value=1002><input name=key value=k></form>", ""},
    };
    // The page is read as UTF-8 and compared with the expected text, so "" asks BidFormItem for an
    // empty result.
    for (const auto& c : cases)
        EXPECT_EQ(BidFormItem(QString::fromUtf8(c.page)), QLatin1String(c.item)) << c.name;
}

// Numbers of any length compare by their digits, leading zeros aside.
TEST(ItemNumbers, NumbersOfAnyLengthCompareByTheirDigits) {
    // The digits are compared as text, so even 26 and 24 digits with leading zeros on one side
    // compare equal.
    EXPECT_TRUE(IsItem(QStringLiteral("00123456789012345678901234"), QStringLiteral("123456789012345678901234")));
    // Two long numbers that differ only in their last digit must still differ.
    EXPECT_FALSE(IsItem(QStringLiteral("9223372036854775808"), QStringLiteral("9223372036854775809")));
    // OtherItem skips the asked item and any empty name, and returns the first item left: "1002"
    // here.
    EXPECT_EQ(OtherItem(QStringLiteral("1001"), {QStringLiteral("1001"), QString(), QStringLiteral("1002")}),
              QStringLiteral("1002"));
    // With nothing but the asked item, no other item is found.
    EXPECT_EQ(OtherItem(QStringLiteral("1001"), {QStringLiteral("1001")}), QString());
    // Another item only where the asked one is named nowhere beside it.
    EXPECT_EQ(OnlyOtherItem(QStringLiteral("01001"), {QString(), QStringLiteral("1002")}), QStringLiteral("1002"));
    // Once the asked item is named too, no other item is given, even though "1002" is there.
    EXPECT_EQ(OnlyOtherItem(QStringLiteral("1001"), {QStringLiteral("1002"), QStringLiteral("1001")}), QString());
    // An empty list names nothing, so the answer is empty.
    EXPECT_EQ(OnlyOtherItem(QStringLiteral("1001"), {}), QString());
    // The blanks around the number and its leading zeros go: " 0042 " gives "42".
    EXPECT_EQ(ItemDigits(QStringLiteral(" 0042 ")), QStringLiteral("42"));
    // Any sign that is not a digit makes the whole text no number.
    EXPECT_EQ(ItemDigits(QStringLiteral("42a")), QString());
    // Host case and the default port 80 don't make addresses differ.
    EXPECT_TRUE(
        SameAddress(QStringLiteral("http://H:80/a?ViewItem&item=1"), QStringLiteral("http://h/a?ViewItem&item=1")));
    // A different path makes the addresses differ even when the item is the same.
    EXPECT_FALSE(
        SameAddress(QStringLiteral("http://h/a?ViewItem&item=1"), QStringLiteral("http://h/b?ViewItem&item=1")));
}

} // namespace
