// The escapes a page may write a character in, each read as a browser or a script reads it.
#include "LWParseEngine/TextEscapes.h"
#include "tests/support/QtPrinters.h"

#include <QSet>
#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace LWParseEngine::TextEscapes;

namespace {

QString unitsOf(const Escape& e) { return QString(reinterpret_cast<const QChar*>(e.units), e.count); }

// A text, and what the escape at its start reads as.
struct Reading {
    const char* text; // the escape at its start, and what follows it
    const char16_t* means;
    int length; // units taken; 0: no escape there
};

// That `e` reads as `r` says (what it means not looked at when null).
void expectRead(const Escape& e, const Reading& r) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(e.length, r.length);
    if (r.means) {
        EXPECT_EQ(unitsOf(e), QString::fromUtf16(r.means));
    }
}

TEST(TextEscapes, EachEscapeReadsAsABrowserOrAScriptReadsIt) {
    const Reading cases[] = {
        {"%21x", u"!", 3},
        {"%e2%82%ACx", u"\u20AC", 9},        // one UTF-8 character, either letter case
        {"%F0%9F%98%80", u"\U0001F600", 12}, // four bytes, two units
        {"%E9t", u"\u00E9", 3},              // no UTF-8: a Latin-1 byte
        {"%80x", u"\u20AC", 3},              // a Windows-1252 byte
        {"%9f", u"\u0178", 3},
        {"%E9%80%80", u"\u9000", 9}, // bytes that spell UTF-8 read so
        {"%C0%AF", u"\u00C0", 3},    // too long a form of "/" is no UTF-8
        {"%2", nullptr, 0},
        {"&#39;Z", u"'", 5},
        {"&#039;Z", u"'", 6},
        {"&#39Z", u"'", 4}, // HTML takes a number without its ";"
        {"&#x27;", u"'", 6},
        {"&#X0027Z", u"'", 7},
        {"&#0;", u"\uFFFD", 4}, // no character
        {"&#xD800;", u"\uFFFD", 8},
        {"&#99999999999;", u"\uFFFD", 14},
        {"&#128;", u"\u20AC", 6}, // the C1 numbers as windows-1252 reads those bytes
        {"&#150;", u"\u2013", 6},
        {"&#x9F;", u"\u0178", 6},
        {"&#129;", u"\u0081", 6}, // a byte windows-1252 leaves unused stays itself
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
    for (const Reading& c : cases)
        expectRead(EscapeAt(QString::fromUtf8(c.text), 0), c);
}

TEST(TextEscapes, PercentBytesReadAsUtf8OrAsWindows1252) {
    // One byte alone, even where the run it begins spells a UTF-8 character.
    const Reading percentBytes[] = {
        {"%E9%80%80", u"\u00E9", 3}, {"%80", u"\u20AC", 3}, {"%41", u"A", 3}, {"%4", nullptr, 0}, {"&#65;", nullptr, 0},
    };
    for (const Reading& c : percentBytes)
        expectRead(PercentByteAt(QString::fromLatin1(c.text), 0), c);
    // Bytes decoded from elsewhere (Base64): a whole UTF-8 character, else one byte.
    const Reading characters[] = {
        {"\xE2\x82\xAC!", u"\u20AC", 3},
        {"\xE2\x82", u"\u00E2", 1},
        {"\x80\x80", u"\u20AC", 1},
        {"\xF0\x9F\x98\x80", u"\U0001F600", 4},
        {"\xC0\xAF", u"\u00C0", 1},
        {"\xED\xA0\x80", u"\u00ED", 1},
        {"a", u"a", 1},
    };
    for (const Reading& c : characters) {
        const QByteArray bytes(c.text);
        expectRead(CharacterAt(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size(), 0), c);
    }
    // Every byte as Qt's own Windows-1252 decoder reads it.
    QStringDecoder windows1252("windows-1252");
    ASSERT_TRUE(windows1252.isValid());
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        EXPECT_EQ(QString(QChar(Windows1252(quint8(b)))), windows1252.decode(QByteArrayView(&byte, 1))) << b;
    }
}

struct Html5Name {
    const char* name; // as written after "&": with its ";", or an old name without it
    char32_t first, second;
};
constexpr Html5Name kHtml5Names[] = {
#include "Html5Names.inc"
};

// Each name HTML5 reads, against Python's table of them (made by the build), so that a row
// missing from the generated entity table, or wrong in it, shows.
TEST(TextEscapes, EveryNamedReferenceReadsAsHtml5ReadsIt) {
    QSet<QString> old;
    for (const auto& n : kHtml5Names)
        if (!QLatin1String(n.name).endsWith(u';'))
            old.insert(QLatin1String(n.name));
    int read = 0;
    for (const auto& n : kHtml5Names) {
        const QString name = QLatin1String(n.name);
        if (!name.endsWith(u';'))
            continue;
        SCOPED_TRACE(n.name);
        QString means = QString::fromUcs4(&n.first, 1);
        if (n.second)
            means += QString::fromUcs4(&n.second, 1);
        const Escape e = EntityAt(u'&' + name + u'x', 0);
        EXPECT_EQ(e.length, name.size() + 1);
        EXPECT_EQ(unitsOf(e), means);
        // Without its ";" only an old name is read whole; a newer one at most as the old name
        // it begins with ("&notin" as "&not").
        const QString stem = name.chopped(1);
        const Escape without = EntityAt(u'&' + stem + u' ', 0);
        if (old.contains(stem)) {
            EXPECT_EQ(without.length, stem.size() + 1);
            EXPECT_EQ(unitsOf(without), means);
        } else {
            EXPECT_LT(without.length, stem.size() + 1);
        }
        ++read;
    }
    EXPECT_GT(read, 2000); // the table was there
}

} // namespace
