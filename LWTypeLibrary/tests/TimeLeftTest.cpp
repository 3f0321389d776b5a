/*
 * Tests TimeLeftText, which formats the span from now to an end time as
 * days:hours:minutes:seconds. It gives OVER once the end has passed, zeros when there is no end
 * time, and ERROR for spans a century away in either direction.
 */
#include "LWTypeLibrary/IClock.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using LWTypeLibrary::TimeLeftText;

TEST(TimeLeft, Table) {
    const QDateTime now = lw::wallTime(2026, 5, 1, 12, 0, 0);
    struct Case {
        QDateTime end;
        const char* text;
    };
    const Case cases[] = {
        {now, "00:00:00:00"},
        {now.addSecs(-1), "OVER"},
        {QDateTime(), "00:00:00:00"},
        {now.addDays(2).addSecs(13 * 3600 + 5 * 60 + 9), "02:13:05:09"},
        {now.addDays(100).addSecs(5), "100:00:00:05"},
        {now.addYears(100), "ERROR"},
        {now.addYears(-100), "ERROR"},
        {lw::wallTime(1899, 12, 30), "00:00:00:00"}, // day zero of the date type: no end time
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeLeftText(now, c.end), QString::fromLatin1(c.text)) << c.end.toString(Qt::ISODate).toStdString();
}
