/*
 * Window-free date arithmetic and texts for a Monday-first six-week calendar and its chooser.
 * FirstOfMonth gives a month's start, and FirstCell gives the Monday shown in cell 0. CellOf then
 * places any day relative to cell 0. The hour, two-digit and caption texts fill the lists.
 * ReadChoice and ChoiceText read a text box's value and write the chosen one back.
 */
#include "LWEditManager/DateChoice.h"

#include "LWEditManager/TextValues.h"

namespace LWEditManager::DateChoice {

// For the 17th, adding 1 - 17 = -16 days lands on the 1st.
QDate FirstOfMonth(const QDate& day) { return day.addDays(1 - day.day()); }

// Qt numbers Monday 1 to Sunday 7. For Sunday 2026-03-01, adding 1 - 7 = -6 days gives Monday
// 2026-02-23; a month that starts on a Monday stays put.
QDate FirstCell(const QDate& monthStart) { return monthStart.addDays(1 - monthStart.dayOfWeek()); }

// Negative before cell 0 and 42 or more after the last cell, so callers must range-check the
// result.
int CellOf(const QDate& firstCell, const QDate& day) { return static_cast<int>(firstCell.daysTo(day)); }

QString MonthCaption(const QDate& monthStart) {
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    // The year is padded to four digits, so year 987 reads "0987". rightJustified does not cut
    // longer years.
    return QString::fromLatin1(names[monthStart.month() - 1]) + QLatin1Char(' ') +
           QString::number(monthStart.year()).rightJustified(4, QLatin1Char('0'));
}

QString HourText(int hour) {
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM.
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(shown) + (hour < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
}

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

std::optional<QDateTime> ReadChoice(const QString& text) { return ParseDate(text); }

// A day with 9:05:07 writes "2026-03-01 9:05:07". Without a time only the date is written.
QString ChoiceText(const QDate& day, const std::optional<QTime>& time) {
    QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
    if (time)
        text += QLatin1Char(' ') + QString::number(time->hour()) + QLatin1Char(':') + TwoDigits(time->minute()) +
                QLatin1Char(':') + TwoDigits(time->second());
    return text;
}

} // namespace LWEditManager::DateChoice
