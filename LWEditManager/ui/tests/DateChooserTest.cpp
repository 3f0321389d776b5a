// The date chooser and its month calendar: the grid of any month, the day the arrows and
// clicks choose, and the texts a choice is read from and written as.
#include "LWEditManager/TextValues.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "LWEditManager/ui/tCal.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// Fixture for the chooser tests: it fixes the clock for the whole test and looks up calendar
// labels by object name to check or press them.
class DateChooser : public ::testing::Test {
protected:
    // At most one chooser is reachable through Open(), so closing it here keeps one test's chooser
    // from being found by the next.
    void TearDown() override {
        if (auto* open = frmDateChooser::Open())
            open->close();
        // Closed windows go now, while the clock their timers run on is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Cells are named labDayNo_0 to labDayNo_41, six rows of seven read left to right from the
    // grid's first Monday; findChild gives null for a name that does not exist.
    QLabel* day(tCal& cal, int cell) { return cal.findChild<QLabel*>(QStringLiteral("labDayNo_%1").arg(cell)); }
    // Judges a day by its text colour alone: only exactly 0xC0C0C0 counts, the colour the grid
    // test expects for days outside the shown month.
    static bool grey(QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(0xC0, 0xC0, 0xC0); }
    // Only exactly pure red counts, the colour the grid test expects for the chosen day.
    static bool red(QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(0xFF, 0, 0); }
    // Null when no descendant of w has both that name and type T.
    template <class T> static T* in(QWidget* w, const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    // labUD_0 steps back a month and labUD_1 forward; a press starts stepping and the matching
    // release stops it.
    void press(tCal& cal, const char* control, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(in<QLabel>(&cal, control), button);
    }
    void release(tCal& cal, const char* control, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(in<QLabel>(&cal, control), button);
    }

    // Today is 2026-03-10 for every test, the date written when a box holds no readable date.
    lw::test::ScopedFakeClock time{lw::wallTime(2026, 3, 10, 9, 0, 0)};
};

// Each row puts the 1st in a different weekday column, 0 to 6, so every offset of the first Monday
// before the 1st is checked once.
TEST_F(DateChooser, TheGridShowsSixWeeksFromTheMondayOnOrBeforeTheFirst) {
    const struct {
        int year, month;
        int firstDayCell; // where the 1st is: Monday 0 ... Sunday 6
        const char* cell0;
        const char* cell41;
        const char* caption;
    } months[] = {
        {2026, 6, 0, "01", "12", "June 2026"},     {2026, 9, 1, "31", "11", "September 2026"},
        {2026, 4, 2, "30", "10", "April 2026"},    {2026, 1, 3, "29", "08", "January 2026"},
        {2026, 5, 4, "27", "07", "May 2026"},      {2026, 8, 5, "27", "06", "August 2026"},
        {2026, 2, 6, "26", "08", "February 2026"},
    };
    for (const auto& m : months) {
        SCOPED_TRACE(m.caption);
        tCal cal;
        // The 15th is always 14 days after the 1st, so its cell is firstDayCell + 14, two rows
        // straight below the 1st.
        const QDate chosen(m.year, m.month, 15);
        cal.SetValue(chosen);
        EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), QString::fromLatin1(m.caption));
        // June 2026 begins on a Monday, so cell 0 is the 1st itself; September begins on a
        // Tuesday, so cell 0 is Monday 31 August.
        EXPECT_EQ(day(cal, 0)->text(), QString::fromLatin1(m.cell0));
        EXPECT_EQ(day(cal, 41)->text(), QString::fromLatin1(m.cell41));
        EXPECT_EQ(day(cal, m.firstDayCell)->text(), "01");
        // The cell of the month's last day: February 2026 begins in cell 6 and has 28 days, so it
        // ends in cell 33, and cells 34 to 41 are 1 to 8 March.
        const int last = m.firstDayCell + chosen.daysInMonth() - 1;
        for (int k = 0; k < 42; ++k) {
            const bool inMonth = k >= m.firstDayCell && k <= last;
            // The chosen day is left out of the grey check; being red it cannot be grey anyway.
            if (k == m.firstDayCell + 14)
                EXPECT_TRUE(red(day(cal, k))) << "the chosen day, cell " << k;
            else
                EXPECT_EQ(grey(day(cal, k)), !inMonth) << "cell " << k;
        }
        EXPECT_EQ(cal.SelectedCell(), m.firstDayCell + 14);
    }
}

TEST_F(DateChooser, ClicksAndArrowsChooseTheDaySelectWrites) {
    QWidget editor;
    QLineEdit box(&editor);
    // February 2026 begins on a Sunday, so its grid starts on 26 January in cell 0.
    box.setText(QStringLiteral("2026-02-10"));
    frmDateChooser::GetDate(&box, &editor);
    frmDateChooser* chooser = frmDateChooser::Open();
    ASSERT_TRUE(chooser);
    tCal& cal = *chooser->Calendar();
    QSignalSpy changed(&cal, &tCal::DateChanged);

    // A grey day after the end of February turns to March with it chosen.
    QTest::mousePress(day(cal, 40), Qt::LeftButton); // Jan 26 + 40 days
    // A day outside the shown month is chosen and also moves the grid to that day's month.
    EXPECT_EQ(cal.Value(), QDate(2026, 3, 7));
    EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), "March 2026");

    // Press and release at once: exactly one month on, the chosen day in the same cell.
    const int cell = cal.SelectedCell();
    press(cal, "labUD_1");
    // UDshape_1 shows only while its arrow is held down.
    EXPECT_TRUE(in<QWidget>(&cal, "UDshape_1")->isVisible());
    release(cal, "labUD_1");
    EXPECT_FALSE(in<QWidget>(&cal, "UDshape_1")->isVisible());
    // A full second passes after the release and the month stays April, so the release stopped any
    // repeat.
    time.clock.advance(1000);
    EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), "April 2026");
    EXPECT_EQ(cal.SelectedCell(), cell);
    // The value is the first cell's date plus the cell index, so the day follows the cell, not the
    // day of the month. 7 March sits in cell 12; April's grid starts on 30 March, so cell 12
    // becomes 11 April, not 7 April.
    EXPECT_EQ(cal.Value(), cal.FirstCell().addDays(cell));
    // The last DateChanged emission carries the new date as its only argument.
    EXPECT_EQ(changed.last().at(0).toDate(), cal.Value());

    // Held: one more month on the second tick and on every tick after it.
    press(cal, "labUD_0");
    // The left-button press steps back at once, from April to March, before any tick.
    EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), "March 2026");
    time.clock.advance(tCal::kLeftRepeatMs);
    EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), "March 2026");
    time.clock.advance(tCal::kLeftRepeatMs);
    EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), "February 2026");
    time.clock.advance(tCal::kLeftRepeatMs);
    EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), "January 2026");
    release(cal, "labUD_0");
    // Another button repeats after five quick ticks.
    press(cal, "labUD_1", Qt::RightButton);
    // After five quick ticks the month is one on from January, and the sixth tick adds one more.
    time.clock.advance(5 * tCal::kOtherRepeatMs);
    EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), "February 2026");
    time.clock.advance(tCal::kOtherRepeatMs);
    EXPECT_EQ(in<QLabel>(&cal, "labMonth")->text(), "March 2026");
    release(cal, "labUD_1", Qt::RightButton);

    // Select (cmdOk) must write exactly the date the calendar holds.
    const QDate shown = cal.Value();
    in<QPushButton>(chooser, "cmdOk")->click();
    // Opened with GetDate, so no time is written, only yyyy-MM-dd.
    EXPECT_EQ(box.text(), shown.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_TRUE(ParseDate(box.text())); // the form the editors read back
    // Select closes the chooser, but Open() may still return it until its deferred delete runs, so
    // only its visibility is checked.
    EXPECT_FALSE(frmDateChooser::Open() && frmDateChooser::Open()->isVisible());
}

// Hours are shown on a 12-hour list but written back as 24-hour text without a leading zero,
// always with seconds.
TEST_F(DateChooser, TheTimeIsShownAndWrittenByItsRules) {
    const struct {
        const char* text;
        bool withTime;
        const char* hour;
        const char* minute;
        const char* second;
        const char* written; // "today" stands for the clock's date
    } cases[] = {
        {"2026-03-10 13:05:09", true, "1 PM", "05", "09", "2026-03-10 13:05:09"},
        {"2026-03-10 0:30", true, "12 AM", "30", "00", "2026-03-10 0:30:00"},
        {"2026-03-10 12:00:00", true, "12 PM", "00", "00", "2026-03-10 12:00:00"},
        {"2026-03-10 9:05", true, "9 AM", "05", "00", "2026-03-10 9:05:00"},
        {"2026-03-10 23:59:59", true, "11 PM", "59", "59", "2026-03-10 23:59:59"},
        {"", true, "12 AM", "00", "00", "today 0:00:00"},
        {"next week", true, "12 AM", "00", "00", "today 0:00:00"},
        {"1999-12-31 18:00:00", false, nullptr, nullptr, nullptr, "1999-12-31"},
        {"", false, nullptr, nullptr, nullptr, "today"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QWidget editor;
        QLineEdit box(&editor);
        // '0:30' shows as 12 AM and comes back as '0:30:00'. Empty or unreadable text falls back
        // to today at midnight. Date-only mode drops a time the text held, so '1999-12-31
        // 18:00:00' is written '1999-12-31'.
        box.setText(QString::fromLatin1(c.text));
        if (c.withTime)
            frmDateChooser::GetDateAndTime(&box, &editor);
        else
            frmDateChooser::GetDate(&box, &editor);
        frmDateChooser* chooser = frmDateChooser::Open();
        ASSERT_TRUE(chooser);
        // The title is the same whether or not a time is asked for.
        EXPECT_EQ(chooser->windowTitle(), "Date and Time Chooser");
        auto* hour = in<QComboBox>(chooser, "cboHour");
        // Only a date-and-time request enables the hour list.
        EXPECT_EQ(hour->isEnabled(), c.withTime);
        if (c.withTime) {
            EXPECT_EQ(hour->currentText(), QString::fromLatin1(c.hour));
            EXPECT_EQ(in<QComboBox>(chooser, "cboMin")->currentText(), QString::fromLatin1(c.minute));
            EXPECT_EQ(in<QComboBox>(chooser, "cboSecs")->currentText(), QString::fromLatin1(c.second));
        }
        in<QPushButton>(chooser, "cmdOk")->click();
        QString expected = QString::fromLatin1(c.written);
        // Expectations name 'today' so the clock's date is written in one place, the fixture's
        // clock.
        expected.replace(QLatin1String("today"), QStringLiteral("2026-03-10"));
        EXPECT_EQ(box.text(), expected);
        // Flushes this case's closed chooser before the next case opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The hour list in its order, item data 0 to 23.
    QWidget editor;
    QLineEdit box(&editor);
    frmDateChooser::GetDateAndTime(&box, &editor);
    ASSERT_TRUE(frmDateChooser::Open());
    auto* hour = in<QComboBox>(frmDateChooser::Open(), "cboHour");
    // Items run from midnight: index 0 is 12 AM, 11 is 11 AM, 12 is 12 PM, and each item's data is
    // its 24-hour number.
    ASSERT_EQ(hour->count(), 24);
    EXPECT_EQ(hour->itemText(0), "12 AM");
    EXPECT_EQ(hour->itemText(11), "11 AM");
    EXPECT_EQ(hour->itemText(12), "12 PM");
    EXPECT_EQ(hour->itemText(23), "11 PM");
    EXPECT_EQ(hour->itemData(23).toInt(), 23);
}

// Neither Cancel nor a request for a read-only box may ever change a box's text.
TEST_F(DateChooser, CancelAndALockedTextBoxLeaveTheTextAsItWas) {
    QWidget editor;
    QLineEdit box(&editor);
    box.setText(QStringLiteral("2026-03-10 13:05:09"));
    frmDateChooser::GetDateAndTime(&box, &editor);
    ASSERT_TRUE(frmDateChooser::Open());
    // The calendar is moved so that Cancel has a different date to discard.
    frmDateChooser::Open()->Calendar()->SetValue(QDate(2026, 4, 1));
    in<QPushButton>(frmDateChooser::Open(), "cmdCancel")->click();
    EXPECT_EQ(box.text(), "2026-03-10 13:05:09");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Open on another box, then asked for a locked one: the open chooser goes, none opens.
    QLineEdit other(&editor);
    frmDateChooser::GetDate(&other, &editor);
    ASSERT_TRUE(frmDateChooser::Open());
    // Read-only counts as locked: the next request closes the chooser open on other and opens
    // none.
    box.setReadOnly(true);
    frmDateChooser::GetDateAndTime(&box, &editor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmDateChooser::Open(), nullptr);
    EXPECT_EQ(box.text(), "2026-03-10 13:05:09");
    // Closing other's chooser this way is not a Select, so other stays empty.
    EXPECT_TRUE(other.text().isEmpty());
}

} // namespace
