// Numbers and dates in editor text: the same in every locale, four-digit years.
#include "LWEditManager/TextValues.h"
#include "tests/support/QtPrinters.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

TEST(TextValues, NumbersReadTheSameInEveryLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ParseNumber(" 12.5 "), 12.5);
    EXPECT_EQ(ParseNumber("12,5"), std::nullopt);
    EXPECT_EQ(ParseNumber("12abc"), std::nullopt);
    EXPECT_EQ(ParseNumber(""), std::nullopt);
    EXPECT_EQ(ParseNumber("-3"), -3);
    EXPECT_EQ(LeadingNumber("45abc"), 45);
    EXPECT_EQ(LeadingNumber(" .5x"), 0.5);
    EXPECT_EQ(LeadingNumber("abc"), std::nullopt);
    EXPECT_EQ(ValueText(QVariant(12.5)), "12.5");
    QLocale::setDefault(before);
}

TEST(TextValues, DatesKeepTheirCentury) {
    const QDateTime t(QDate(1999, 12, 31), QTime(23, 5, 9), Qt::UTC);
    EXPECT_EQ(FormatDate(t), "1999-12-31 23:05:09");
    EXPECT_EQ(FormatDate(QDateTime(QDate(2030, 1, 2), QTime(0, 0), Qt::UTC)), "2030-01-02");
    EXPECT_EQ(ParseDate(FormatDate(t)), t);
    EXPECT_EQ(ParseDate("2030-01-02 7:08"), QDateTime(QDate(2030, 1, 2), QTime(7, 8), Qt::UTC));
    for (const char* bad : {"12/31/99", "99-12-31", "2030-02-30", "2030-01-02 25:00", "tomorrow", ""})
        EXPECT_EQ(ParseDate(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST(TextValues, TruthReadings) {
    EXPECT_EQ(ParseBool("true"), true);
    EXPECT_EQ(ParseBool("FALSE"), false);
    EXPECT_EQ(ParseBool("-1"), true);
    EXPECT_EQ(ParseBool("0"), false);
    EXPECT_EQ(ParseBool("yes"), std::nullopt);
}

} // namespace
