/*
 * Tests cString's growth in fixed blocks. The cases and the 4096-wide steps show BlockSize is
 * 4096. Capacity only grows on Append, stays unchanged through SetValue, and drops back to one
 * block on Clear.
 */
#include "LWTypeLibrary/cString.h"

#include <gtest/gtest.h>

using LWTypeLibrary::cString;

TEST(cString, GrowsInBlocksOnlyWhenAPieceWouldReachTheEnd) {
    struct Case {
        int length;
        int capacity;
    };
    // Growth happens when a piece would fill the last slot. 4094 characters fit into 4096, but
    // 4095 move to 8192. 10000 characters need three blocks: 12288.
    const Case cases[] = {{0, 4096}, {4094, 4096}, {4095, 8192}, {10000, 12288}};
    for (const Case& c : cases) {
        cString s;
        const QString piece(c.length, u'x');
        s.Append(piece);
        EXPECT_EQ(s.Capacity(), c.capacity) << c.length;
        EXPECT_EQ(s.Value(), piece) << c.length;
    }
}

TEST(cString, AppendSetAndClear) {
    cString s;
    EXPECT_EQ(s.Value(), QString());
    s.Append(QStringLiteral("ab"));
    s.Append(QString());
    s.Append(QStringLiteral("cd"));
    EXPECT_EQ(s.Value(), QStringLiteral("abcd"));
    s.Append(QString(9000, u'y'));
    ASSERT_EQ(s.Capacity(), 12288);
    s.SetValue(QStringLiteral("x"));
    EXPECT_EQ(s.Value(), QStringLiteral("x"));
    // SetValue keeps the larger buffer, while Clear below shrinks it to one block.
    EXPECT_EQ(s.Capacity(), 12288);
    s.Append(QStringLiteral("z"));
    EXPECT_EQ(s.Value(), QStringLiteral("xz")) << "older characters beyond the text never show";
    s.Clear();
    EXPECT_EQ(s.Value(), QString());
    EXPECT_EQ(s.Capacity(), 4096);
}

TEST(cString, ManyLinesCollectInOrder) {
    cString s;
    QString expected;
    for (int i = 0; i < 3000; ++i) {
        const QString line = QStringLiteral("line %1\r\n").arg(i);
        s.Append(line);
        expected += line;
    }
    EXPECT_EQ(s.Value(), expected);
    // About 30000 characters gathered in many small appends still end on a block boundary, with
    // room to spare.
    EXPECT_EQ(s.Capacity() % cString::BlockSize, 0);
    EXPECT_GT(s.Capacity(), expected.size());
}
