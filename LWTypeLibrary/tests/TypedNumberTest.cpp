// Numbers users type: taken only where the program's point form and the desktop's reading
// agree or only the point form reads them; otherwise what to type instead.
#include "LWTypeLibrary/TypedNumber.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWTypeLibrary;

namespace {

const QLocale german(QLocale::German, QLocale::Germany);
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale french(QLocale::French, QLocale::France);
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale swiss(QLocale::German, QLocale::Switzerland);

TEST(TypedNumber, ATextTheDesktopReadsAsAnotherAmountIsNeverTaken) {
    const struct {
        const QLocale& desktop;
        QString typed;
        std::optional<double> amount; // taken
        std::optional<QString> meant; // what to type for the desktop's amount
    } cases[] = {
        // A point groups thousands: the desktop reads a thousand where the point form reads one.
        {german, QStringLiteral("1.000"), std::nullopt, QStringLiteral("1000")},
        {german, QStringLiteral("2.500"), std::nullopt, QStringLiteral("2500")},
        {german, QStringLiteral("-1.000"), std::nullopt, QStringLiteral("-1000")},
        {german, QStringLiteral("10.000"), std::nullopt, QStringLiteral("10000")},
        {german, QStringLiteral("1.234.567"), std::nullopt, QStringLiteral("1234567")},
        {spanish, QStringLiteral("1.000"), std::nullopt, QStringLiteral("1000")}, // grouped though its data does not
        {QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("2.500"), std::nullopt, QStringLiteral("2500")},
        // Only the point form reads these: taken as today.
        {german, QStringLiteral("12.50"), 12.5, std::nullopt},
        {german, QStringLiteral(" 1.5 "), 1.5, std::nullopt},
        {german, QStringLiteral("1.0000"), 1, std::nullopt},
        {german, QStringLiteral("0.750"), 0.75, std::nullopt}, // no group begins with a lone zero
        {german, QStringLiteral("1000"), 1000, std::nullopt},
        {german, QStringLiteral("1e3"), 1000, std::nullopt},
        // Where both read the same amount.
        {us, QStringLiteral("1.000"), 1, std::nullopt},
        {swiss, QStringLiteral("2.500"), 2.5, std::nullopt},
        // Only the desktop reads these: its amount in the point form, the user's own digits.
        {german, QStringLiteral("12,50"), std::nullopt, QStringLiteral("12.50")},
        {german, QStringLiteral(" 1.234,50 "), std::nullopt, QStringLiteral("1234.50")},
        {german, QStringLiteral("-0,75"), std::nullopt, QStringLiteral("-0.75")},
        {german, QStringLiteral("1,5E3"), std::nullopt, QStringLiteral("1.5e3")},
        {french, QStringLiteral("12,5"), std::nullopt, QStringLiteral("12.5")},
        {french, QStringLiteral("1\u202f234,5"), std::nullopt, QStringLiteral("1234.5")},
        {us, QStringLiteral("1,234.50"), std::nullopt, QStringLiteral("1234.50")},
        // The blanks people type between groups where the desktop writes a narrow one.
        {french, QStringLiteral("1 234,50"), std::nullopt, QStringLiteral("1234.50")},
        {french, QStringLiteral("1\u00a0234,50"), std::nullopt, QStringLiteral("1234.50")},
        {swiss, QStringLiteral("1'000.50"), std::nullopt, QStringLiteral("1000.50")},
        // The user's digits would be refused in turn: the amount's own form, taken as written.
        {german, QStringLiteral("1,000"), std::nullopt, QStringLiteral("1")},
        {german, QStringLiteral("1,234"), std::nullopt, QStringLiteral("1.2340")},
        // No number in either reading.
        {german, QStringLiteral("12,5,0"), std::nullopt, std::nullopt},
        {german, QStringLiteral("12,50 EUR"), std::nullopt, std::nullopt},
        {german, QString(), std::nullopt, std::nullopt},
        {QLocale::c(), QStringLiteral("12,50"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name().toStdString() + " [" + c.typed.toStdString() + "]");
        const TypedNumber n = ReadTypedNumber(c.typed, NumberReach::Whole, c.desktop);
        EXPECT_EQ(n.amount, c.amount);
        EXPECT_EQ(n.meant, c.meant);
        if (n.meant) {
            // What the user is told to type is taken, as the amount the desktop read.
            const TypedNumber retyped = ReadTypedNumber(*n.meant, NumberReach::Whole, c.desktop);
            ASSERT_TRUE(retyped.amount) << n.meant->toStdString();
            EXPECT_EQ(*retyped.amount, *PointNumber(*n.meant));
        }
    }
}

TEST(TypedNumber, ALeadingNumberIsJudgedAsTheDesktopWritesItsStart) {
    const struct {
        QString typed;
        std::optional<double> amount;
        std::optional<QString> meant;
    } cases[] = {
        {QStringLiteral("30"), 30, std::nullopt},
        {QStringLiteral(" 45 seconds"), 45, std::nullopt},
        {QStringLiteral("12.5s"), 12.5, std::nullopt},
        {QStringLiteral("1.000 s"), std::nullopt, QStringLiteral("1000")},
        {QStringLiteral("1,5"), std::nullopt, QStringLiteral("1.5")},
        {QStringLiteral("soon"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const TypedNumber n = ReadTypedNumber(c.typed, NumberReach::Leading, german);
        EXPECT_EQ(n.amount, c.amount);
        EXPECT_EQ(n.meant, c.meant);
    }
}

TEST(TypedNumber, ARefusalNamesWhatToTypeAndBothAmounts) {
    const QString subject = QStringLiteral("The Maximum Bid");
    const QString refusal = QStringLiteral("The Maximum Bid must be numeric.");
    const QString how =
        QStringLiteral("The Maximum Bid is written with a point before its decimals and no thousands separators");
    const struct {
        const QLocale& desktop;
        QString typed;
        QStringList lines;
    } cases[] = {
        {german, QStringLiteral("1.000"), {how + ", so 1.000 would be 1: type 1000 for 1.000."}},
        {german, QStringLiteral("2.500"), {how + ", so 2.500 would be 2.5: type 2500 for 2.500."}},
        // The point form's amount written so that it is taken, not as typed again.
        {german, QStringLiteral("10.005"), {how + ", so 10.005 would be 10.0050: type 10005 for 10.005."}},
        {german, QStringLiteral("12,50"), {refusal, how + ": type 12.50 for 12,50."}},
        {french, QStringLiteral(" 1 234,50"), {refusal, how + ": type 1234.50 for 1 234,50."}},
        {french, QStringLiteral("1\u00a0234,50"), {refusal, how + ": type 1234.50 for 1\u00a0234,50."}},
        {german, QStringLiteral("ten"), {refusal}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(TypedNumberRefusal(ReadTypedNumber(c.typed, NumberReach::Whole, c.desktop), subject, refusal),
                  c.lines);
    }
}

} // namespace
