// The escapes a page may write a character in, each read as a browser or a script reads it.
#include "LWParseEngine/TextEscapes.h"
#include "tests/support/QtPrinters.h"

#include <QString>

#include <gtest/gtest.h>

using namespace LWParseEngine::TextEscapes;

namespace {

QString unitsOf(const Escape& e) { return QString(reinterpret_cast<const QChar*>(e.units), e.count); }

TEST(TextEscapes, EachEscapeReadsAsABrowserOrAScriptReadsIt) {
    const struct {
        const char* text; // the escape at its start, and what follows it
        const char16_t* means;
        int length; // units taken; 0: no escape there
    } cases[] = {
        {"%21x", u"!", 3},
        {"%e2%82%ACx", u"\u20AC", 9},        // one UTF-8 character, either letter case
        {"%F0%9F%98%80", u"\U0001F600", 12}, // four bytes, two units
        {"%E9t", u"\u00E9", 3},              // no UTF-8: a Latin-1 byte
        {"%C0%AF", u"\u00C0", 3},            // too long a form of "/" is no UTF-8
        {"%2", nullptr, 0},
        {"&#39;Z", u"'", 5},
        {"&#039;Z", u"'", 6},
        {"&#39Z", u"'", 4}, // HTML takes a number without its ";"
        {"&#x27;", u"'", 6},
        {"&#X0027Z", u"'", 7},
        {"&#0;", u"\uFFFD", 4}, // no character
        {"&#xD800;", u"\uFFFD", 8},
        {"&#99999999999;", u"\uFFFD", 14},
        {"&excl;", u"!", 6},
        {"&percnt;", u"%", 8},
        {"&nbsp;", u"\u00A0", 6},
        {"&nbsp x", u"\u00A0", 5}, // an old name without its ";"
        {"&ampersand", u"&", 4},   // the longest old name the letters begin with
        {"&notit;", u"\u00AC", 4}, // "&notin;" is another name; "&not" is old
        {"&excl x", nullptr, 0},   // a newer name wants its ";"
        {"&nvlt;", u"<\u20D2", 6}, // two code points
        {"&Afr;", u"\U0001D504", 5},
        {"&bogus;", nullptr, 0},
        {"& x", nullptr, 0},
        {"\\u0026", u"&", 6},
        {"\\u{1F600}", u"\U0001F600", 9},
        {"\\x3C", u"<", 4},
        {"\\'", u"'", 2},
        {"\\\"", u"\"", 2},
        {"\\\\", u"\\", 2},
        {"\\/", u"/", 2},
        {"\\n", u"\n", 2},
        {"\\w", nullptr, 0}, // a letter means something else to a pattern: not taken
        {"\\u00", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const Escape e = EscapeAt(text, 0);
        EXPECT_EQ(e.length, c.length);
        if (c.means) {
            EXPECT_EQ(unitsOf(e), QString::fromUtf16(c.means));
        }
    }
}

} // namespace
