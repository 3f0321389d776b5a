#include "LWParseEngine/PageText.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace LWParseEngine::mMain;

namespace {

QString cleaned(QString t) {
    CleanHtml(t);
    return t;
}

TEST(CleanHtml, RemovesCommentsLineBreaksTabsQuotesAndDecodesFourEntities) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"x<!-- a comment -->y<!---->z", "xyz"},
        {"a<!-->b", "ab"}, // the closing marker may overlap the opening one
        {"x<!-- open y<!-- z -->", "x"},
        {"keep<!-- no end here", "keep<!-- no end here"},
        {"a\r\nb\rc\nd\te", "abcde"},
        {"<a href=\"x\" title='y'>", "<a href=x title=y>"},
        {"1&nbsp;2&NBSP;3", "1 2 3"},
        {"&#34;q&#34; &#38; &#39;s", "\"q\" & 's"},
        {"&#38;nbsp;", "&nbsp;"},                               // decoded after the blank step, so it stays
        {"&#38;#39; &#38;#34; &#38;#38;", "&#39; &#34; &#38;"}, // each decoded once
        {"&amp; &lt; &#60;", "&amp; &lt; &#60;"},               // no other entity is decoded
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleaned(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(StripComments, KeepsTheLengthAndLeavesAnUnterminatedCommentAlone) {
    QString t = QStringLiteral("a<!--b-->c");
    StripComments(t);
    EXPECT_EQ(t, QStringLiteral("a\r\r\r\r\r\r\r\rc"));
    QString open = QStringLiteral("a<!--b-->c<!--d");
    StripComments(open);
    EXPECT_EQ(open.right(6), QStringLiteral("c<!--d"));
}

TEST(FirstNumber, ReadsTheFirstPositiveNumber) {
    const struct {
        const char* in;
        double out;
    } cases[] = {
        {"US $1,234.50", 1234.5},
        {"No bids", 0},
        {"0.00", 0},
        {"-5 left", 5},
        {"12 of 30", 12},
        {"", 0},
        {"$0.00 then 7", 7},
        {"1 2 3", 123}, // blanks inside a number are skipped
        {"2.5E2 items", 250},
        {"&H1F", 31},
        {"1e400", 0}, // too large for the result
        {"0.0.5", 0.5},
        {"GBP 3,000", 3000},
        {"0.75", 0.75},
        {"US $12.50", 12.5}, // the cents, whatever the desktop's locale
        // The cents of amounts past what single precision holds to the cent.
        {"US $150,000.01", 150000.01},
        {"US $1,234,567.89", 1234567.89},
        {"US $99,999,999.99", 99999999.99},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FirstNumber(QString::fromLatin1(c.in)), c.out) << c.in;
}

// A hex number of sixteen digits fills all 64 bits; it reads as the signed value they hold
// (the sanitizer build sees any overflow on the way).
TEST(LeadingNumber, SixteenHexDigitsReadAsTheirSignedValue) {
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringLiteral("&HFFFFFFFFFFFFFFFF")), -1.0);
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringLiteral("&H7FFFFFFFFFFFFFFF")), 9223372036854775807.0);
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringLiteral("&HF000000000000000 left")), -1152921504606846976.0);
}

TEST(ToSiteDate, ReadsTheSiteDateFormsAsUsDates) {
    const QDateTime d = lw::wallTime(2002, 12, 10, 15, 33, 3);
    const struct {
        const char* in;
        QDateTime out;
    } cases[] = {
        {"12/10/2002 15:33:03", d},
        {"December 10 2002 15:33:03", d},
        {"Tuesday, December 10, 2002 15:33:03", d},
        {"Dec-10-02 15:33:03", d},
        {"10-Dec-2002 3:33:03 PM", d},
        {"2002-12-10 15:33:03", d},
        {"Oct-15-02 18:30:00", lw::wallTime(2002, 10, 15, 18, 30, 0)},
        {"Jan-15-26 12:00:00", lw::wallTime(2026, 1, 15, 12, 0, 0)},
        {"12/10/2002", lw::wallTime(2002, 12, 10)},
        {"12/10/02 12:05 AM", lw::wallTime(2002, 12, 10, 0, 5, 0)},
        {"Sept 1 1999", lw::wallTime(1999, 9, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToSiteDate(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST(ToSiteDate, RefusesTextsThatAreNoDate) {
    for (const char* in :
         {"", "no date", "Oct-15-02 18:30:00 PDT", "13/10/2002", "2/30/2002", "15:33:03", "12/10/2002 25:00:00",
          "12/10", "1/2/3/4", "Dec 10 2002 13:00 PM", "99999/1/1", "December 10 2002 15:33:03 and more"}) {
        const QDateTime t = ToSiteDate(QString::fromLatin1(in));
        EXPECT_FALSE(t.isValid()) << in << " read as " << t.toString().toStdString();
    }
    EXPECT_TRUE(IsNoDate(ToSiteDate(QStringLiteral("12/30/1899"))));
    EXPECT_TRUE(IsNoDate(QDateTime()));
}

TEST(PageTextFromBytes, JoinsLinesWithNothingBetweenThem) {
    EXPECT_EQ(PageTextFromBytes("ab\r\ncd"), QStringLiteral("abcd"));
    EXPECT_EQ(PageTextFromBytes("ab\rcd\nef"), QStringLiteral("abcd\nef")); // a lone line feed stays
    EXPECT_EQ(PageTextFromBytes("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(PageTextFromBytes("caf\xe9"), QStringLiteral("caf\u00e9")); // not UTF-8: Latin-1
}

// A byte that is no part of a UTF-8 page reads as U+FFFD, and the page keeps its characters;
// a page of single bytes, or one naming such a charset, is still read as Latin-1.
TEST(PageTextFromBytes, AStrayByteInAUtf8PageIsReplacedAlone) {
    const struct {
        const char* bytes;
        const char16_t* text;
    } cases[] = {
        {"<title>Caf\xc3\xa9 lamp</title>\xff", u"<title>Caf\u00e9 lamp</title>\ufffd"},
        {"<meta charset=\"utf-8\">\xff Caf\xc3\xa9\xfe\xfd", u"<meta charset=\"utf-8\">\ufffd Caf\u00e9\ufffd\ufffd"},
        {"<meta content=\"text/html; charset=UTF-8\">\xe9t\xe9",
         u"<meta content=\"text/html; charset=UTF-8\">\ufffdt\ufffd"},
        {"\xe9t\xe9 caf\xe9", u"\u00e9t\u00e9 caf\u00e9"},
        {"<meta charset=iso-8859-1>Caf\xc3\xa9\xff", u"<meta charset=iso-8859-1>Caf\u00c3\u00a9\u00ff"},
        // Read as windows-1252, as browsers read pages so labelled or of single bytes.
        {"\x80 \x93q\x94 \xe9", u"\u20ac \u201cq\u201d \u00e9"},
        {"<meta charset=windows-1252>\x80\x96", u"<meta charset=windows-1252>\u20ac\u2013"},
        {"<meta charset=ISO-8859-1>\x80", u"<meta charset=ISO-8859-1>\u20ac"},
        {"<meta charset=windows-1252>Caf\xc3\xa9", u"<meta charset=windows-1252>Caf\u00c3\u00a9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageTextFromBytes(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
}

} // namespace
