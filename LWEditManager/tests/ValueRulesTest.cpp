// A typed value is judged as its column keeps it: whole numbers without fractions and inside
// their range, money in whole cents and inside the bound, texts counted in characters.
#include "LWEditManager/ValueRules.h"
#include "platform/ado/Types.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

TEST(ValueRules, JudgeTheValueAsTheColumnKeepsIt) {
    using namespace lw::ado;
    const std::optional<Lowest> none;
    const std::optional<Lowest> moreThan0 = Lowest{0, false};
    const std::optional<Lowest> atLeast1 = Lowest{1, true};
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString accented = QStringLiteral("e\u0301");
    const struct {
        FieldType type;
        DataTypeEnum column;
        long size;
        QString typed;
        std::optional<Lowest> lowest;
        const char* refusal; // empty: stored as typed
    } cases[] = {
        {FieldType::Num, adSmallInt, 0, QStringLiteral("2.5"), none, "The X must be a whole number."},
        {FieldType::Num, adSmallInt, 0, QStringLiteral("0.4"), atLeast1, "The X must be a whole number."},
        {FieldType::Num, adSmallInt, 0, QStringLiteral("0"), atLeast1, "The X must be at least 1."},
        {FieldType::Num, adSmallInt, 0, QStringLiteral("1"), atLeast1, ""},
        {FieldType::Num, adSmallInt, 0, QStringLiteral("32768"), none, "The X must not be more than 32767."},
        {FieldType::Num, adSmallInt, 0, QStringLiteral("-32769"), none, "The X must not be less than -32768."},
        {FieldType::Num, adUnsignedTinyInt, 0, QStringLiteral("256"), none, "The X must not be more than 255."},
        {FieldType::Num, adInteger, 0, QStringLiteral("2147483648"), none, "The X must not be more than 2147483647."},
        {FieldType::Num, adInteger, 0, QStringLiteral("0"), moreThan0, "The X must be more than 0."},
        {FieldType::Num, adInteger, 0, QStringLiteral(" 7 "), moreThan0, ""},
        {FieldType::Num, adCurrency, 0, QStringLiteral("99999999.99"), moreThan0, ""},
        {FieldType::Num, adCurrency, 0, QStringLiteral("99999999.995"), none,
         "The X must not be more than 99999999.99."},
        {FieldType::Num, adCurrency, 0, QStringLiteral("-100000000"), moreThan0,
         "The X must not be more than 99999999.99."},
        {FieldType::Num, adCurrency, 0, QStringLiteral("1e300"), none, "The X must not be more than 99999999.99."},
        {FieldType::Num, adCurrency, 0, QStringLiteral("99999999.994"), none, "The X must have at most 2 decimals."},
        // The nearest double of 1.005 lies just below it; the amount is still a half cent.
        {FieldType::Num, adCurrency, 0, QStringLiteral("1.005"), none, "The X must have at most 2 decimals."},
        {FieldType::Num, adCurrency, 0, QStringLiteral("0.004"), moreThan0, "The X must be more than 0."},
        {FieldType::Num, adCurrency, 0, QStringLiteral("-0.004"), moreThan0, "The X must be more than 0."},
        {FieldType::Num, adCurrency, 0, QStringLiteral("0.005"), moreThan0, "The X must have at most 2 decimals."},
        {FieldType::Num, adCurrency, 0, QStringLiteral("12.34"), moreThan0, ""},
        {FieldType::Num, adSingle, 0, QStringLiteral("100000000"), none, "The X must not be more than 99999999.99."},
        {FieldType::Num, adSingle, 0, QStringLiteral("0.001"), none, ""},
        {FieldType::Num, adSmallInt, 0, QStringLiteral("abc"), atLeast1, ""}, // the number test's own
        {FieldType::Num, adVarWChar, 50, QStringLiteral("12.5"), none, ""},   // an item number is text
        {FieldType::Alpha, adVarWChar, 5, QStringLiteral(" abcde "), none, ""},
        {FieldType::Alpha, adVarWChar, 5, QStringLiteral("abcdef"), none,
         "The X must not be longer than 5 characters; it has 6."},
        {FieldType::Alpha, adVarWChar, 5, emoji.repeated(5), none, ""},
        {FieldType::Alpha, adVarWChar, 5, emoji.repeated(6), none,
         "The X must not be longer than 5 characters; it has 6."},
        {FieldType::Alpha, adVarWChar, 5, accented.repeated(3), none,
         "The X must not be longer than 5 characters; it has 6 (some accented letters and emoji count as more than "
         "one)."},
        {FieldType::Alpha, adLongVarWChar, 0, QString(1000, u'x'), none, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString() + " in a column of type " + std::to_string(c.column));
        const QStringList refusals = ValueRefusals(QStringLiteral("X"), c.type, c.column, c.size, c.typed, c.lowest);
        if (*c.refusal)
            EXPECT_EQ(refusals, QStringList{QString::fromUtf8(c.refusal)});
        else
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'|').toStdString();
    }
}

} // namespace
