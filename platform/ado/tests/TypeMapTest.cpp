/*
 * Tests the mapping between field types and SQLite storage. declTypeFor writes a column
 * declaration and parseDeclType reads it back; toStorage turns a value into its stored form or
 * raises an error, and fromStorage turns a stored value into a typed QVariant. The cases fix
 * sizes, rounding, text parsing, range checks and the affinity each declaration gives.
 */
#include "AdoFixture.h"

#include "platform/ado/TypeMap.h"

namespace lw::ado::test {
namespace {

TEST(TypeMap, EveryDeclarationReadsBackAsItsType) {
    const struct {
        DataTypeEnum type;
        long size;
    } cases[] = {{adVarWChar, 50},       {adWChar, 25}, {adLongVarWChar, 0}, {adInteger, 0}, {adSmallInt, 0},
                 {adUnsignedTinyInt, 0}, {adBigInt, 0}, {adSingle, 0},       {adDouble, 0},  {adCurrency, 0},
                 {adBoolean, 0},         {adDate, 0},   {adLongVarBinary, 0}};
    // Every type and size must survive declTypeFor followed by parseDeclType; text types keep
    // their length, and the other types read back 0.
    for (const auto& c : cases) {
        const ColumnType back = parseDeclType(declTypeFor(c.type, c.size));
        EXPECT_EQ(back.type, c.type) << declTypeFor(c.type, c.size).toStdString();
        EXPECT_EQ(back.size, c.size) << declTypeFor(c.type, c.size).toStdString();
    }
}

// Under SQLite type affinity, the columns declared for Currency, Single and Double store 13 as
// REAL, so 13 / 2 gives 6.5 rather than 6, while the Integer column turns the text '13' into an
// integer.
TEST_F(AdoTest, DeclarationsKeepTheAffinityArithmeticNeeds) {
    // Currency and Single hold REAL values even when whole, so that division is not integer.
    exec(QStringLiteral("CREATE TABLE t (c %1, s %2, d %3, n %4)")
             .arg(declTypeFor(adCurrency), declTypeFor(adSingle), declTypeFor(adDouble), declTypeFor(adInteger)));
    exec(QStringLiteral("INSERT INTO t VALUES (13, 13, 13, '13')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT c / 2 FROM t")).toDouble(), 6.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT s / 2 FROM t")).toDouble(), 6.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT d / 2 FROM t")).toDouble(), 6.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(n) FROM t")).toString(), QStringLiteral("integer"));
}

TEST(TypeMap, ValuesAreConvertedToTheStoredForm) {
    const struct {
        const char* what;
        DataTypeEnum type;
        long size;
        QVariant in;
        QVariant stored;
    } cases[] = {
        {"text of its size", adVarWChar, 3, QStringLiteral("abc"), QStringLiteral("abc")},
        {"fixed text padded", adWChar, 5, QStringLiteral("ab"), QStringLiteral("ab   ")},
        {"number into text", adVarWChar, 10, 12.5, QStringLiteral("12.5")},
        {"currency rounded", adCurrency, 0, 1.23456, 1.2346},
        {"currency half to even, down", adCurrency, 0, 7.12345, 7.1234},
        {"currency half to even, up", adCurrency, 0, 7.12355, 7.1236},
        {"currency negative half", adCurrency, 0, -0.00015, -0.0002},
        {"currency from text", adCurrency, 0, QStringLiteral(" 12.50 "), 12.5},
        {"long rounds half to even", adInteger, 0, 2.5, qlonglong(2)},
        {"long from text", adInteger, 0, QStringLiteral("42"), qlonglong(42)},
        {"boolean true", adBoolean, 0, true, qlonglong(1)},
        {"boolean from -1", adBoolean, 0, -1, qlonglong(1)},
        {"boolean from text", adBoolean, 0, QStringLiteral("False"), qlonglong(0)},
        {"date", adDate, 0, lw::wallTime(2002, 12, 10, 15, 33, 3), QStringLiteral("2002-12-10 15:33:03")},
        {"date from US text", adDate, 0, QStringLiteral("12/10/2002 3:33:03 PM"),
         QStringLiteral("2002-12-10 15:33:03")},
        {"date from ISO text", adDate, 0, QStringLiteral("2002-12-10T15:33:03"), QStringLiteral("2002-12-10 15:33:03")},
        {"date zero", adDate, 0, 0, QStringLiteral("1899-12-30 00:00:00")},
        {"null stays null", adInteger, 0, QVariant(), QVariant()},
    };
    // Currency keeps four decimals with ties to even: 7.12345 has a 5 after 7.1234 and keeps the
    // even 4, while 7.12355 rounds up to the even 6. Integer 2.5 becomes 2, fixed text of size 5
    // pads 'ab' with three spaces, Booleans store 0 or 1 (-1 gives 1), dates store yyyy-MM-dd
    // HH:mm:ss text, and the number 0 stores as 1899-12-30.
    for (const auto& c : cases) {
        const QVariant got = toStorage(c.in, c.type, c.size, QStringLiteral("F"));
        EXPECT_EQ(got, c.stored) << c.what << ": " << got.toString().toStdString();
    }
}

TEST(TypeMap, ValuesThatDoNotFitAreRefused) {
    const struct {
        const char* what;
        DataTypeEnum type;
        long size;
        QVariant in;
        long number;
    } cases[] = {
        {"text one character too long", adVarWChar, 3, QStringLiteral("abcd"), err::kIntegrityViolation},
        {"letters into a number", adInteger, 0, QStringLiteral("12abc"), err::kDataConversion},
        {"empty text into a number", adDouble, 0, QStringLiteral(""), err::kDataConversion},
        {"Integer out of range", adSmallInt, 0, 40000, err::kDataConversion},
        {"Byte below zero", adUnsignedTinyInt, 0, -1, err::kDataConversion},
        {"not a date", adDate, 0, QStringLiteral("2002-13-45"), err::kDataConversion},
        {"not a boolean", adBoolean, 0, QStringLiteral("maybe"), err::kDataConversion},
    };
    // Text that is too long is an integrity violation, while every failed conversion raises
    // kDataConversion; 40000 exceeds the SmallInt maximum of 32767, and month 13 makes 2002-13-45
    // not a date.
    for (const auto& c : cases)
        EXPECT_EQ(errorNumber([&] { toStorage(c.in, c.type, c.size, QStringLiteral("F")); }), c.number) << c.what;
}

TEST(TypeMap, StoredValuesReadBackAsTheirTypes) {
    EXPECT_EQ(fromStorage(QStringLiteral("2002-12-10 15:33:03"), adDate),
              QVariant(lw::wallTime(2002, 12, 10, 15, 33, 3)));
    // Dates come back in UTC.
    EXPECT_EQ(fromStorage(QStringLiteral("2002-12-10 15:33:03"), adDate).toDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(fromStorage(qlonglong(1), adBoolean).typeId(), QMetaType::Bool);
    EXPECT_EQ(fromStorage(qlonglong(7), adInteger).typeId(), QMetaType::Int);
    EXPECT_EQ(fromStorage(qlonglong(7), adDouble).typeId(), QMetaType::Double);
    // A number stored in a text column reads back as its text.
    EXPECT_EQ(fromStorage(qlonglong(7), adVarWChar), QVariant(QStringLiteral("7")));
    EXPECT_TRUE(fromStorage(QVariant(), adVarWChar).isNull());
}

// What another writer left in a whole-number column reads as it is stored: rounded, 5.5 would
// read as 6, another value (a record's key among them), and a number past the column's range
// would not fit.
TEST(TypeMap, AWholeNumberColumnReadsAFractionOrAnOutOfRangeNumberAsStored) {
    // 6.0 is whole and fits, so it becomes an Int; 5.5, -2.5 and 3e9, which lies past the 32-bit
    // range, stay doubles, and a 64-bit 3000000000 stays a qlonglong.
    EXPECT_EQ(fromStorage(6.0, adInteger), QVariant(6));
    EXPECT_EQ(fromStorage(6.0, adInteger).typeId(), QMetaType::Int);
    EXPECT_EQ(fromStorage(5.5, adInteger), QVariant(5.5));
    EXPECT_EQ(fromStorage(-2.5, adSmallInt), QVariant(-2.5));
    EXPECT_EQ(fromStorage(3e9, adInteger), QVariant(3e9));
    EXPECT_EQ(fromStorage(qlonglong(3000000000), adInteger), QVariant(qlonglong(3000000000)));
}

} // namespace
} // namespace lw::ado::test
