// The keys an editor keeps for many records give back each value as it was put.
#include "LWEditManager/RecordKeys.h"

#include <QDateTime>
#include <gtest/gtest.h>

using LWEditManager::RecordKeys;

namespace {

// The same value in every respect the editor can tell apart: its type, a null text or byte
// array from an empty one.
void expectSame(const QVariant& got, const QVariant& put) {
    EXPECT_EQ(got.typeId(), put.typeId()) << got.typeName() << " for " << put.typeName();
    EXPECT_EQ(got, put);
    EXPECT_EQ(got.isNull(), put.isNull());
    if (put.typeId() == QMetaType::QString) {
        EXPECT_EQ(got.toString().isNull(), put.toString().isNull());
    }
    if (put.typeId() == QMetaType::QByteArray) {
        EXPECT_EQ(got.toByteArray().isNull(), put.toByteArray().isNull());
    }
}

// A value of each kind a key column gives.
const QVariantList& values() {
    static const QVariantList made{
        QVariant(QStringLiteral("")), // an empty text before any other text
        QVariant(),
        QVariant(qlonglong(-7)),
        QVariant(qlonglong(9007199254740993LL)), // beyond what a double holds exactly
        QVariant(int(42)),
        QVariant(2.5),
        QVariant(-0.1),
        QVariant(QStringLiteral("1001")),
        QVariant(QString()),
        QVariant(QStringLiteral("Münze ✓")),
        QVariant(QByteArray("")),
        QVariant(QByteArray()),
        QVariant(QByteArray("\0x", 2)),
        QVariant(true),
        QVariant(QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC)),
        QVariant(QDate(2026, 2, 1)),
    };
    return made;
}

TEST(RecordKeysTest, EachKindOfValueComesBackAsItWasPut) {
    RecordKeys keys(2);
    keys.Reserve(size_t(values().size()));
    for (const QVariant& value : values())
        keys.Append({value, QStringLiteral("alice")});
    ASSERT_EQ(keys.Size(), size_t(values().size()));
    EXPECT_EQ(keys.Width(), 2);
    EXPECT_FALSE(keys.Ragged());
    for (qsizetype i = 0; i < values().size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantList key = keys.At(size_t(i));
        ASSERT_EQ(key.size(), 2);
        expectSame(key.at(0), values().at(i));
        expectSame(key.at(1), QStringLiteral("alice"));
    }
}

// A changed value is what is given back from then on, and the values around it stay; a record
// erased takes its own values with it and no other's.
TEST(RecordKeysTest, SetAndEraseChangeOnlyTheirOwnRecord) {
    RecordKeys keys(2);
    for (int i = 0; i < 5; ++i)
        keys.Append({QString::number(1000 + i), qlonglong(i)});
    keys.Set(1, 0, QStringLiteral("renamed and longer"));
    keys.Set(1, 1, QVariant());
    keys.Set(3, 1, QByteArray("b"));
    keys.Erase(0);
    keys.Erase(3); // the last
    ASSERT_EQ(keys.Size(), 3u);
    const std::vector<QVariantList> expected{{QStringLiteral("renamed and longer"), QVariant()},
                                             {QStringLiteral("1002"), qlonglong(2)},
                                             {QStringLiteral("1003"), QByteArray("b")}};
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        const QVariantList key = keys.At(k);
        ASSERT_EQ(key.size(), 2);
        for (int i = 0; i < 2; ++i)
            expectSame(key.at(i), expected[k].at(i));
    }
    keys.Append({QStringLiteral("2000"), qlonglong(20)});
    expectSame(keys.At(3).at(0), QStringLiteral("2000"));
    keys.Erase(0);
    keys.Erase(0);
    keys.Erase(0);
    keys.Erase(0);
    EXPECT_TRUE(keys.Empty());
    EXPECT_THROW(keys.At(0), std::out_of_range);
}

// A record of more or fewer values than the keys' width is cut or filled with empty values, and
// the keys say so from then on, whatever follows.
TEST(RecordKeysTest, ARecordOfAnotherSizeMakesTheKeysRagged) {
    struct Case {
        QVariantList key;
        QVariantList kept;
    };
    const std::vector<Case> cases{
        {{QStringLiteral("a")}, {QStringLiteral("a"), QVariant()}},
        {{}, {QVariant(), QVariant()}},
        {{QStringLiteral("a"), qlonglong(1), 2.5}, {QStringLiteral("a"), qlonglong(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.size());
        RecordKeys keys(2);
        keys.Append({QStringLiteral("x"), qlonglong(0)});
        EXPECT_FALSE(keys.Ragged());
        keys.Append(c.key);
        keys.Append({QStringLiteral("y"), qlonglong(1)});
        EXPECT_TRUE(keys.Ragged());
        ASSERT_EQ(keys.Size(), 3u);
        const QVariantList kept = keys.At(1);
        ASSERT_EQ(kept.size(), 2);
        for (int i = 0; i < 2; ++i)
            expectSame(kept.at(i), c.kept.at(i));
        expectSame(keys.At(2).at(0), QStringLiteral("y"));
    }
}

// Keys handed on (to the editor, from the worker that made them) leave none where they were.
TEST(RecordKeysTest, KeysHandedOnLeaveNoneBehind) {
    RecordKeys keys(1);
    keys.Append({QStringLiteral("1001")});
    keys.Append({QStringLiteral("1002")});
    RecordKeys taken(std::move(keys));
    EXPECT_EQ(taken.Size(), 2u);
    EXPECT_EQ(keys.Size(), 0u); // NOLINT(bugprone-use-after-move): what a move leaves is the point
    RecordKeys other(1);
    other.Append({QStringLiteral("3003")});
    other = std::move(taken);
    EXPECT_EQ(other.Size(), 2u);
    EXPECT_EQ(taken.Size(), 0u); // NOLINT(bugprone-use-after-move)
    expectSame(other.At(1).at(0), QStringLiteral("1002"));
}

} // namespace
