// Numbers users type: taken where the program's point form and the desktop's reading agree or
// only one of them reads them; a text that reads as two amounts is refused naming both.
#include "LWTypeLibrary/TypedNumber.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWTypeLibrary;

namespace {

const QLocale austrian(QLocale::German, QLocale::Austria); // decimal comma, thousands U+00A0
const QLocale french(QLocale::French, QLocale::France);    // decimal comma, thousands U+202F
const QLocale polish(QLocale::Polish, QLocale::Poland);    // decimal comma, thousands U+00A0
const QLocale german(QLocale::German, QLocale::Germany);   // decimal comma, thousands point
const QLocale us(QLocale::English, QLocale::UnitedStates); // decimal point, thousands comma
const QLocale c = QLocale::c();
const QLocale swiss(QLocale::German, QLocale::Switzerland); // decimal point, thousands U+2019
// Decimal comma, thousands U+00A0, minus U+2212.
const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
const QLocale finnish(QLocale::Finnish, QLocale::Finland);
const QLocale norwegian(QLocale::NorwegianBokmal, QLocale::Norway);

// What one text is on one desktop: taken as an amount, read as two, or no number.
struct Reading {
    std::optional<double> amount;
    std::optional<std::pair<double, double>> both;
};
Reading taken(double amount) { return {amount, std::nullopt}; }
Reading two(double grouped, double decimal) { return {std::nullopt, std::pair(grouped, decimal)}; }
const Reading none{};

TEST(TypedNumber, EveryTextIsReadAsTheUserOnThatDesktopMeansIt) {
    const QLocale* desktops[] = {&austrian, &french, &polish, &german, &us, &c};
    const struct {
        QString typed;
        Reading on[6]; // de_AT, fr_FR, pl_PL, de_DE, en_US, C
    } cases[] = {
        {QStringLiteral("1.000"), {two(1000, 1), two(1000, 1), two(1000, 1), two(1000, 1), taken(1), taken(1)}},
        {QStringLiteral("2.500"),
         {two(2500, 2.5), two(2500, 2.5), two(2500, 2.5), two(2500, 2.5), taken(2.5), taken(2.5)}},
        {QStringLiteral("12,500"),
         {two(12500, 12.5), two(12500, 12.5), two(12500, 12.5), two(12500, 12.5), taken(12500), taken(12500)}},
        {QStringLiteral("12,50"), {taken(12.5), taken(12.5), taken(12.5), taken(12.5), none, none}},
        {QStringLiteral("1.000,50"), {taken(1000.5), taken(1000.5), taken(1000.5), taken(1000.5), none, none}},
        {QStringLiteral("1,000.50"), {none, none, none, none, taken(1000.5), taken(1000.5)}},
        {QStringLiteral("12.50"), {taken(12.5), taken(12.5), taken(12.5), taken(12.5), taken(12.5), taken(12.5)}},
        {QStringLiteral("1 000"), {taken(1000), taken(1000), taken(1000), taken(1000), none, none}},
    };
    for (const auto& row : cases) {
        for (size_t i = 0; i < std::size(desktops); ++i) {
            SCOPED_TRACE(desktops[i]->name().toStdString() + " [" + row.typed.toStdString() + "]");
            const TypedNumber n = ReadTypedNumber(row.typed, *desktops[i]);
            EXPECT_EQ(n.amount, row.on[i].amount);
            EXPECT_EQ(n.readings, row.on[i].both);
        }
    }
}

// Beyond the table: signs, zeros, groups of other lengths and kinds, exponents.
TEST(TypedNumber, GroupsAreTakenOnlyAsPeopleWriteThem) {
    const struct {
        const QLocale& desktop;
        QString typed;
        Reading reading;
    } cases[] = {
        {german, QStringLiteral("-1.000"), two(-1000, -1)},
        {austrian, QStringLiteral("10.005"), two(10005, 10.005)},
        {german, QStringLiteral("1,234"), two(1234, 1.234)},
        {QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("1.000"), two(1000, 1)},
        {QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("2.500"), two(2500, 2.5)},
        // A lone zero is no group; four or more digits before a separator are no group either.
        {austrian, QStringLiteral("0.500"), taken(0.5)},
        {german, QStringLiteral("0.500"), taken(0.5)},
        {austrian, QStringLiteral("0,500"), taken(0.5)},
        {us, QStringLiteral("0,500"), none},
        {german, QStringLiteral("1234.567"), taken(1234.567)},
        {QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("1234.567"), taken(1234.567)},
        // More than one group, or decimals after them: one reading only.
        {austrian, QStringLiteral("1.234.567"), taken(1234567)},
        {german, QStringLiteral(" 1.234,5 "), taken(1234.5)},
        {french, QStringLiteral("1\u202f234,5"), taken(1234.5)},
        {french, QStringLiteral("1\u00a0234,50"), taken(1234.5)},
        {polish, QStringLiteral("1 234 567,5"), taken(1234567.5)},
        {austrian, QStringLiteral("1.0000"), taken(1)},
        {german, QStringLiteral("-0,75"), taken(-0.75)},
        {german, QStringLiteral("1,5E3"), taken(1500)},
        {german, QStringLiteral("1e3"), taken(1000)},
        // One kind of separator per text, each group of three digits.
        {austrian, QStringLiteral("1.000 000"), none},
        {austrian, QStringLiteral("1.00"), taken(1)},
        {austrian, QStringLiteral("1 00"), none},
        {austrian, QStringLiteral("12,5,0"), none},
        {austrian, QStringLiteral("12,50 EUR"), none},
        {austrian, QString(), none},
        // Point-decimal desktops read as they always did.
        {swiss, QStringLiteral("2.500"), taken(2.5)},
        {swiss, QStringLiteral("30'000"), taken(30000)},
        {us, QStringLiteral("30'000"), none},
        {german, QStringLiteral("30'000"), none},
        // The desktop's own minus sign (U+2212: Swedish, Finnish and Norwegian desktops) is a
        // minus, as the hyphen is.
        {swedish, QStringLiteral("\u22125"), taken(-5)},
        {finnish, QStringLiteral("\u22120,5"), taken(-0.5)},
        {norwegian, QStringLiteral("\u22121 000,5"), taken(-1000.5)},
        {norwegian, QStringLiteral("\u22121.000"), two(-1000, -1)},
        {swedish, QStringLiteral("-5"), taken(-5)},
    };
    ASSERT_EQ(swedish.negativeSign(), QStringLiteral("\u2212"));
    ASSERT_EQ(finnish.negativeSign(), QStringLiteral("\u2212"));
    ASSERT_EQ(norwegian.negativeSign(), QStringLiteral("\u2212"));
    for (const auto& t : cases) {
        SCOPED_TRACE(t.desktop.name().toStdString() + " [" + t.typed.toStdString() + "]");
        const TypedNumber n = ReadTypedNumber(t.typed, t.desktop);
        EXPECT_EQ(n.amount, t.reading.amount);
        EXPECT_EQ(n.readings, t.reading.both);
    }
}

// The sentence names the field, the text and both amounts, and what to type for each in a
// form this desktop takes as it stands; what it says to type is taken as that amount.
TEST(TypedNumber, ARefusalNamesBothAmountsAndWhatToTypeForEach) {
    const QString subject = QStringLiteral("The Maximum Bid");
    const QString refusal = QStringLiteral("The Maximum Bid must be numeric.");
    const struct {
        const QLocale& desktop;
        QString typed;
        QString told;
        QStringList typeable; // what the sentence says to type
    } cases[] = {
        {austrian,
         QStringLiteral("1.000"),
         QStringLiteral("The Maximum Bid 1.000 can be read as 1000 or as 1: type 1000 or 1, whichever you mean."),
         {QStringLiteral("1000"), QStringLiteral("1")}},
        {french,
         QStringLiteral("2.500"),
         QStringLiteral("The Maximum Bid 2.500 can be read as 2500 or as 2,5: type 2500 or 2,5, whichever you mean."),
         {QStringLiteral("2500"), QStringLiteral("2,5")}},
        {german,
         QStringLiteral(" 12,500 "),
         QStringLiteral(
             "The Maximum Bid 12,500 can be read as 12500 or as 12,5: type 12500 or 12,5, whichever you mean."),
         {QStringLiteral("12500"), QStringLiteral("12,5")}},
        // Three decimals would read two ways again: a fourth is added.
        {polish,
         QStringLiteral("1,234"),
         QStringLiteral(
             "The Maximum Bid 1,234 can be read as 1234 or as 1,234: type 1234 or 1,2340, whichever you mean."),
         {QStringLiteral("1234"), QStringLiteral("1,2340")}},
        {german, QStringLiteral("ten"), refusal, {}},
        {us, QStringLiteral("12,50"), refusal, {}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.desktop.name().toStdString() + " [" + t.typed.toStdString() + "]");
        const TypedNumber n = ReadTypedNumber(t.typed, t.desktop);
        EXPECT_EQ(TypedNumberRefusal(n, subject, refusal, t.desktop), t.told);
        for (qsizetype i = 0; i < t.typeable.size(); ++i) {
            const TypedNumber retyped = ReadTypedNumber(t.typeable[i], t.desktop);
            ASSERT_TRUE(n.readings);
            EXPECT_EQ(retyped.amount, i == 0 ? n.readings->first : n.readings->second) << t.typeable[i].toStdString();
        }
    }
}

// What is taken goes on in the program's own form: the digits as typed where they are that
// form, else the amount's shortest point form; a stored amount is shown so that it is taken
// back as itself.
TEST(TypedNumber, WhatIsTakenIsWrittenInThePointForm) {
    EXPECT_EQ(PointText(ReadTypedNumber(QStringLiteral("12,50"), german)), QStringLiteral("12.5"));
    EXPECT_EQ(PointText(ReadTypedNumber(QStringLiteral("1.000,50"), austrian)), QStringLiteral("1000.5"));
    EXPECT_EQ(PointText(ReadTypedNumber(QStringLiteral("1 000 000"), french)), QStringLiteral("1000000"));
    EXPECT_EQ(PointText(ReadTypedNumber(QStringLiteral(" 0123 "), german)), QStringLiteral("0123"));
    EXPECT_EQ(PointText(ReadTypedNumber(QStringLiteral("12.50"), german)), QStringLiteral("12.50"));
    EXPECT_EQ(PointText(ReadTypedNumber(QStringLiteral("1.000"), german)), QString());
    for (const QLocale* desktop : {&austrian, &german, &us, &c})
        for (const double amount : {12.125, 1.234, 1000.5, 0.5, 1e20}) {
            const QString shown = TakenText(amount, *desktop);
            EXPECT_EQ(ReadTypedNumber(shown, *desktop).amount, amount) << shown.toStdString();
        }
    EXPECT_EQ(TakenText(12.125, austrian), QStringLiteral("12.1250"));
    EXPECT_EQ(TakenText(12.125, us), QStringLiteral("12.125"));
}

} // namespace
