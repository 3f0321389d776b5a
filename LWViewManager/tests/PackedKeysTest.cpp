#include "LWViewManager/PackedKeys.h"
#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/ViewSql.h"
#include "ViewFixture.h"
#include "platform/ado/Recordset.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace LWViewManager;

namespace {

// Alike as whatever checks a key sees them: type, null-ness and value (a real to its bits, so
// that -0.0 and NaN count too).
bool same(const QVariant& a, const QVariant& b) {
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull() || a.isValid() != b.isValid())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.typeId() == QMetaType::QString && a.toString().isNull() != b.toString().isNull())
        return false;
    if (a.typeId() == QMetaType::QByteArray && a.toByteArray().isNull() != b.toByteArray().isNull())
        return false;
    return a == b;
}

QString described(const QVariantList& key) {
    QStringList parts;
    for (const QVariant& v : key)
        parts << QStringLiteral("%1(%2%3)")
                     .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "invalid"), v.isNull() ? "null " : "",
                          v.toString());
    return parts.join(u", ");
}

struct KeyCase {
    std::string name;
    QVariantList key;
};

QString loneSurrogate() {
    QString text = QStringLiteral("a");
    text += QChar(0xD800);
    return text;
}

const std::vector<KeyCase>& keyCases() {
    static const std::vector<KeyCase> cases{
        {"integer", {5}},
        {"integer zero", {0}},
        {"negative integer", {-1}},
        {"smallest integer", {std::numeric_limits<int>::min()}},
        {"largest integer", {std::numeric_limits<int>::max()}},
        {"whole number stored wide", {qlonglong(5)}},
        {"large whole number", {std::numeric_limits<qlonglong>::max()}},
        {"smallest whole number", {std::numeric_limits<qlonglong>::min()}},
        {"past a real's precision", {qlonglong((1LL << 53) + 1)}},
        {"real an integer key would refuse", {5.5}},
        {"real of a whole value", {5.0}},
        {"negative zero", {-0.0}},
        {"largest real", {std::numeric_limits<double>::max()}},
        {"tiniest real", {std::numeric_limits<double>::denorm_min()}},
        {"infinity", {std::numeric_limits<double>::infinity()}},
        {"not a number", {std::numeric_limits<double>::quiet_NaN()}},
        {"yes", {true}},
        {"no", {false}},
        {"text of digits", {QStringLiteral("1000000")}},
        {"empty text", {QStringLiteral("")}},
        {"null text", {QVariant(QString())}},
        {"text beyond ASCII", {QStringLiteral("Ünïcødé 日本 🙂")}},
        {"text with a nul", {QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")}},
        {"text with a lone surrogate", {loneSurrogate()}},
        {"long text", {QString(1000, QChar(u'é'))}},
        {"bytes", {QByteArray("\x00\xff\x80", 3)}},
        {"empty bytes", {QByteArray("")}},
        {"null bytes", {QVariant(QByteArray())}},
        {"NULL", {QVariant()}},
        {"typed null", {QVariant(QMetaType::fromType<int>())}},
        {"date", {QDateTime(QDate(2026, 1, 15), QTime(12, 0, 5), Qt::UTC)}},
        {"auction and bidder", {QStringLiteral("1000000"), QStringLiteral("u")}},
        {"auction, bidder and price", {QStringLiteral("2001"), QStringLiteral("alice"), 12.5}},
        {"integer and NULL", {5, QVariant()}},
        {"NULL and text", {QVariant(), QStringLiteral("5")}},
        {"no values", {}},
    };
    return cases;
}

// Counts (a text's length in bytes; a whole number's, which packs as about twice its size
// either side of zero) are packed 7 bits a byte: at each count of 128, 16384, ... one byte more
// is needed. The values each side of every such edge, alone and followed by more values, which
// must not be read as part of them.
const std::vector<KeyCase>& edgeCases() {
    static const std::vector<KeyCase> cases = [] {
        std::vector<KeyCase> made;
        const auto add = [&made](const std::string& name, const QVariant& value) {
            made.push_back({name, {value}});
            made.push_back({name + ", then more", {value, QStringLiteral("after"), 7}});
        };
        for (int group = 1; group <= 9; ++group) {
            const qlonglong edge = qlonglong(1) << (7 * group - 1);
            for (const qlonglong whole : {edge - 1, edge, edge + 1, -edge, -edge - 1}) {
                add("whole number " + std::to_string(whole), whole);
                if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
                    add("integer " + std::to_string(whole), int(whole));
            }
        }
        for (const int edge : {128, 16384})
            for (const int size : {edge - 1, edge, edge + 1}) {
                add("text of " + std::to_string(size) + " bytes", QString(size, QChar(u'x')));
                add(std::to_string(size) + " bytes", QByteArray(size, 'b'));
            }
        add("text of 128 bytes in 64 letters", QString(64, QChar(u'é')));
        made.push_back({"several values at edges",
                        {64, QString(128, QChar(u'x')), qlonglong(8192), QByteArray(16384, 'b'), -8193, 5}});
        return made;
    }();
    return cases;
}

// Row `row` of `keys` reads back as `c` was put in.
void expectBackAsPut(const PackedKeys& keys, int row, const KeyCase& c) {
    const QVariantList back = keys.At(row);
    bool alike = back.size() == c.key.size();
    for (qsizetype i = 0; alike && i < back.size(); ++i)
        alike = same(back[i], c.key[i]);
    EXPECT_TRUE(alike) << c.name << ": put " << described(c.key).left(200).toStdString() << ", back "
                       << described(back).left(200).toStdString();
}

} // namespace

TEST(PackedKeysTest, EveryKeyComesBackAsItWasPutIn) {
    PackedKeys keys;
    keys.Reserve(2);
    for (const KeyCase& c : keyCases())
        keys.Append(c.key);
    keys.Squeeze();
    ASSERT_EQ(keys.Count(), int(keyCases().size()));
    for (int row = 0; row < keys.Count(); ++row)
        expectBackAsPut(keys, row, keyCases()[size_t(row)]);
    EXPECT_TRUE(keys.At(-1).isEmpty());
    EXPECT_TRUE(keys.At(keys.Count()).isEmpty());
}

// Each edge value among others, as a view's keys follow one another: every key after it reads
// as it was put in too.
TEST(PackedKeysTest, ValuesAtTheEdgesOfTheirPackedCountsComeBackAndSoDoesWhatFollows) {
    PackedKeys keys;
    const KeyCase after{"the key after it", {QStringLiteral("1000000"), 12}};
    for (const KeyCase& c : edgeCases()) {
        keys.Append(c.key);
        keys.Append(after.key);
    }
    keys.Squeeze();
    ASSERT_EQ(keys.Count(), 2 * int(edgeCases().size()));
    for (size_t i = 0; i < edgeCases().size(); ++i) {
        expectBackAsPut(keys, 2 * int(i), edgeCases()[i]);
        SCOPED_TRACE(edgeCases()[i].name);
        expectBackAsPut(keys, 2 * int(i) + 1, after);
    }
}

TEST(PackedKeysTest, KeysAlikeOnlyAsValuesPackApart) {
    // The hash of a view's records tells new records from those shown by the packed keys.
    const auto packed = [](const QVariantList& key) {
        PackedKeys keys;
        keys.Append(key);
        return keys.Bytes().toByteArray();
    };
    EXPECT_EQ(packed({5, QStringLiteral("u")}), packed({5, QStringLiteral("u")}));
    const QList<QVariantList> apart{{5},
                                    {5.0},
                                    {qlonglong(5)},
                                    {QStringLiteral("5")},
                                    {QVariant()},
                                    {QVariant(QString())},
                                    {QStringLiteral("")},
                                    {5, QVariant()}};
    for (qsizetype i = 0; i < apart.size(); ++i)
        for (qsizetype j = i + 1; j < apart.size(); ++j)
            EXPECT_NE(packed(apart[i]), packed(apart[j]))
                << described(apart[i]).toStdString() << " and " << described(apart[j]).toStdString();
}

class RowKeysTest : public lw::test::ViewFixture {};

// The key read through a view's query, as the model gives it to the record commands: the
// values as the recordset read them, none of them among the row's shown values.
TEST_F(RowKeysTest, TheModelGivesEachRowTheKeyTheQueryRead) {
    const auto read = [this](const QString& sql) { return RecordsetModel::ReadRows(*OpenViewQuery(conn, sql), 3); };
    const QString sql = QStringLiteral("SELECT 'shown' AS A, 2 AS B, 5 AS K1, 5.5 AS K2, NULL AS K3 UNION ALL "
                                       "SELECT 'shown', 2, -7, 'Ünï', 'x' ORDER BY 3");
    std::vector<QVariantList> shown, keys; // as the recordset reads them
    const lw::ado::RecordsetPtr rst = OpenViewQuery(conn, sql);
    for (rst->MoveFirst(); !rst->Eof(); rst->MoveNext()) {
        QVariantList values;
        for (int i = 0; i < rst->Fields().Count(); ++i)
            values << rst->Fields().Item(i).Value();
        shown.push_back(values.mid(0, 2));
        keys.push_back(values.mid(2));
    }
    ASSERT_EQ(keys.size(), 2u);
    RecordsetModel model;
    RecordsetModel::LetGo(model.SetRows(read(sql), nullptr, QDateTime()));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(model.RowValues(row), shown[size_t(row)]) << row;
        const QVariantList key = model.RowKey(row);
        ASSERT_EQ(key.size(), 3) << row;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(same(key[i], keys[size_t(row)][i]))
                << row << ": " << described(key).toStdString() << " for " << described(keys[size_t(row)]).toStdString();
    }
    EXPECT_TRUE(model.RowKey(2).isEmpty());

    // Records alike but for a key's type are new records, not the ones shown.
    const auto hashOf = [&](const QString& k) {
        return RecordsetModel::HashOf(read(QStringLiteral("SELECT 'shown' AS A, %1 AS K1, 1 AS K2, 1 AS K3").arg(k)));
    };
    EXPECT_EQ(hashOf(QStringLiteral("5")), hashOf(QStringLiteral("5")));
    EXPECT_NE(hashOf(QStringLiteral("5")), hashOf(QStringLiteral("5.5")));
    EXPECT_NE(hashOf(QStringLiteral("5")), hashOf(QStringLiteral("'5'")));

    // A view read without the key gives none.
    RecordsetModel::LetGo(model.SetRows(RecordsetModel::ReadRows(*OpenViewQuery(conn, QStringLiteral("SELECT 1 AS A"))),
                                        nullptr, QDateTime()));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.RowKey(0).isEmpty());
}
