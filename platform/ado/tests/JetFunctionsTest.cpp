#include "platform/ado/tests/AdoFixture.h"

#include "platform/ado/JetSql.h"
#include "tests/support/FakeClock.h"

namespace lw::ado::test {
namespace {

// Each case is a Jet expression as a user writes it in grid or alert SQL.
class JetFunctionsTest : public AdoTest {
protected:
    QVariant jet(const char* expression) {
        return scalar(translateJetSql(QStringLiteral("SELECT ") + QLatin1String(expression)));
    }
};

struct Case {
    const char* expression;
    QVariant expected;
};

TEST_F(JetFunctionsTest, TextConditionalAndConversionFunctions) {
    const Case cases[] = {
        {"IIf(2 > 1, \"yes\", \"no\")", QStringLiteral("yes")},
        {"IIf(Null, 1, 2)", qlonglong(2)},
        {"Nz(Null, 5)", qlonglong(5)},
        {"Nz(Null)", QStringLiteral("")},
        {"IsNull(Null)", qlonglong(-1)}, // Jet's True
        {"Left(\"Lotwise\", 3) & Right(\"Lotwise\", 4)", QStringLiteral("Lotwise")},
        {"Mid(\"Lotwise\", 4)", QStringLiteral("wise")},
        {"Mid(\"Lotwise\", 2, 2)", QStringLiteral("ot")},
        {"Len(\"Lotwise\")", qlonglong(7)},
        {"Len(Null)", QVariant()},
        {"UCase(\"a\") & LCase(\"B\")", QStringLiteral("Ab")},
        {"InStr(1, \"NO BIDS\", \"no bid\")", qlonglong(1)},    // text compare by default
        {"InStr(1, \"NO BIDS\", \"no bid\", 0)", qlonglong(0)}, // binary compare asked for
        {"InStr(3, \"abcabc\", \"a\")", qlonglong(4)},
        {"Val(\" 12.5 kg\")", 12.5},
        {"Val(\"x\")", qlonglong(0)},
        {"CStr(2.5)", QStringLiteral("2.5")},
        {"CLng(2.5)", qlonglong(2)}, // half to even
        {"CLng(3.5)", qlonglong(4)},
        {"CInt(\"-1.5\")", qlonglong(-2)},
        {"CCur(1.23456)", 1.2346},
        {"CBool(\"True\")", qlonglong(-1)},
        {"Int(-2.5)", qlonglong(-3)},
        {"Fix(-2.5)", qlonglong(-2)},
        {"Sgn(-3)", qlonglong(-1)},
        {"Space(2) & \"x\"", QStringLiteral("  x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jet(c.expression), c.expected) << c.expression;
    for (const char* refused : {"CLng(Null)", "CInt(40000)", "Mid(\"a\", 0)", "CDate(\"soon\")"})
        EXPECT_NE(errorNumber([&] { jet(refused); }), 0) << refused;
}

TEST_F(JetFunctionsTest, SpaceIsBoundedWithAClearError) {
    EXPECT_EQ(jet("Len(Space(65535))"), QVariant(qlonglong(65535)));
    EXPECT_EQ(jet("Len(Space(-3))"), QVariant(qlonglong(0)));
    for (const char* n : {"65536", "1e12", "2147483648"}) {
        try {
            jet((QByteArray("Len(Space(") + n + "))").constData());
            ADD_FAILURE() << "no error for Space(" << n << ")";
        } catch (const lw::Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("Space of more than 65535 characters")))
                << e.description().toStdString();
        }
    }
}

TEST_F(JetFunctionsTest, DateFunctionsCountAsJetDoes) {
    const Case cases[] = {
        {"Year(#12/10/2002 15:33:03#) * 100 + Month(#12/10/2002#)", qlonglong(200212)},
        {"Day('2002-12-10 15:33:03') & Hour('2002-12-10 15:33:03') & Minute('2002-12-10 15:33:03') & "
         "Second('2002-12-10 15:33:03')",
         QStringLiteral("1015333")},
        {"Weekday(#12/10/2002#)", qlonglong(3)}, // a Tuesday; Sunday is 1
        {"DateAdd(\"m\", 1, #1/31/2002#)", QStringLiteral("2002-02-28 00:00:00")},
        {"DateAdd(\"n\", -90, #12/10/2002 01:00:00#)", QStringLiteral("2002-12-09 23:30:00")},
        {"DateAdd(\"ww\", 1, '2002-12-10 08:00:00')", QStringLiteral("2002-12-17 08:00:00")},
        {"DateDiff(\"s\", #12/10/2002 15:00:00#, #12/10/2002 16:00:30#)", qlonglong(3630)},
        {"DateDiff(\"n\", #12/10/2002 10:00:59#, #12/10/2002 10:01:00#)", qlonglong(1)}, // boundaries crossed
        {"DateDiff(\"d\", #12/10/2002 23:59:00#, #12/11/2002 00:01:00#)", qlonglong(1)},
        {"DateDiff(\"m\", #1/31/2002#, #2/1/2002#)", qlonglong(1)},
        {"DateDiff(\"yyyy\", #12/31/2002#, #1/1/2003#)", qlonglong(1)},
        {"DateDiff(\"h\", #12/10/2002 16:00:00#, #12/10/2002 15:00:00#)", qlonglong(-1)},
        {"DatePart(\"q\", #8/1/2002#)", qlonglong(3)},
        {"DateSerial(2002, 13, 1)", QStringLiteral("2003-01-01 00:00:00")},
        {"CDate(\"12/10/2002 3:33:03 PM\")", QStringLiteral("2002-12-10 15:33:03")},
        {"DateValue(\"2002-12-10 15:33:03\")", QStringLiteral("2002-12-10 00:00:00")},
        {"Year(Null)", QVariant()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jet(c.expression), c.expected) << c.expression;
}

TEST_F(JetFunctionsTest, NowAndDateReadTheInjectedClock) {
    lw::test::ScopedFakeClock clock(lw::wallTime(2002, 12, 10, 15, 33, 3));
    EXPECT_EQ(jet("Now()"), QVariant(QStringLiteral("2002-12-10 15:33:03")));
    EXPECT_EQ(jet("Date()"), QVariant(QStringLiteral("2002-12-10 00:00:00")));
    // SQLite's own date('now') is unchanged, so stored SQL keeps its meaning.
    EXPECT_EQ(scalar(QStringLiteral("SELECT length(date('now'))")), QVariant(qlonglong(10)));
}

TEST_F(JetFunctionsTest, FormatNumbersDatesAndNamedFormats) {
    const Case cases[] = {
        {"Format(1234567.891, \"#,##0.00\")", QStringLiteral("1,234,567.89")},
        {"Format(5, \"000\")", QStringLiteral("005")},
        {"Format(1.5, \"#.##\")", QStringLiteral("1.5")},
        {"Format(1.005, \"0.00\")", QStringLiteral("1.01")}, // rounds the decimal it reads as
        {"Format(0.256, \"0%\")", QStringLiteral("26%")},
        {"Format(-5, \"0;(0)\")", QStringLiteral("(5)")},
        {"Format(0, \"0;(0);\"\"none\"\"\")", QStringLiteral("none")},
        {"Format(-1234.5, \"Currency\")", QStringLiteral("($1,234.50)")},
        {"Format(1234.5, \"Standard\")", QStringLiteral("1,234.50")},
        {"Format(12345, \"0.00E+00\")", QStringLiteral("1.23E+04")},
        {"Format(1234567, \"#,0000000000\")", QStringLiteral("0,001,234,567")},
        {"Format(123, \"#,0\")", QStringLiteral("123")},
        {"Format(1.5, \"0.0E+0000\")", QStringLiteral("1.5E+0000")},
        {"Format(1, \"Yes/No\")", QStringLiteral("Yes")},
        {"Format(\"abc\", \"0.00\")", QStringLiteral("abc")},
        {"Format(#12/10/2002 15:33:03#, \"mm/dd/yyyy hh:nn:ss\")", QStringLiteral("12/10/2002 15:33:03")},
        {"Format(#12/10/2002 15:33:03#, \"h:mm AM/PM\")", QStringLiteral("3:33 PM")}, // m after h is minutes
        {"Format(#12/10/2002#, \"dddd, mmmm d, yyyy\")", QStringLiteral("Tuesday, December 10, 2002")},
        {"Format(#12/10/2002 15:33:03#, \"General Date\")", QStringLiteral("12/10/2002 3:33:03 PM")},
        {"Format(#12/10/2002#, \"Short Date\")", QStringLiteral("12/10/2002")},
        {"Format(2.5)", QStringLiteral("2.5")},
        {"Format(Null, \"Short Date\")", QVariant()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jet(c.expression), c.expected) << c.expression;
}

} // namespace
} // namespace lw::ado::test
