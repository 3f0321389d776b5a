/*
 * Checks that StatusManager keeps a rolling text of recent messages, each ended by CRLF in
 * Status(). The tests also check the same lines in its "txtStatus" box, which is kept scrolled to
 * the newest one.
 */
#include "LWSnipeManager/ui/StatusManager.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

using LWSnipeManager::StatusManager;

namespace {

// Builds the expected Status() text, each number followed by CRLF; for example, joined(2, 4) gives
// "2\r\n3\r\n4\r\n".
QString joined(int from, int to) {
    QString text;
    for (int i = from; i <= to; ++i)
        text += QString::number(i) + "\r\n";
    return text;
}

} // namespace

TEST(StatusManager, KeepsTheLast21MessagesOldestFirst) {
    StatusManager status;
    for (int i = 1; i <= 21; ++i)
        status.SetStatus(QString::number(i));
    EXPECT_EQ(status.Status(), joined(1, 21));

    status.SetStatus("22");
    EXPECT_EQ(status.Status(), joined(2, 22));
    auto* box = status.findChild<QPlainTextEdit*>("txtStatus");
    ASSERT_NE(box, nullptr);
    // The box separates lines with a plain "\n", while Status() uses "\r\n".
    EXPECT_TRUE(box->toPlainText().startsWith("2\n3\n"));
    EXPECT_TRUE(box->textCursor().atEnd()); // scrolled to the newest line
}

TEST(StatusManager, AnEmptyMessageDropsTheOldestAndALineBreakKeepsOneSlot) {
    StatusManager status;
    for (int i = 1; i <= 21; ++i)
        status.SetStatus(QString::number(i));
    status.SetStatus("");
    EXPECT_EQ(status.Status(), joined(2, 21));

    status.SetStatus("two\r\nlines");
    // The empty message added nothing but dropped "1", and the two-line message dropped "2" as
    // well.
    EXPECT_EQ(status.Status(), joined(3, 21) + "two\r\nlines\r\n");
    auto* box = status.findChild<QPlainTextEdit*>("txtStatus");
    // The trailing line break leaves one more, empty, block after the last text line.
    EXPECT_EQ(box->blockCount(), 19 + 2 + 1); // 19 numbers, two lines, and the empty last line
}
