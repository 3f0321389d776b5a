#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace LWEditManager {

// The rules of the date chooser and its month calendar that need no window: the grid of six
// weeks of seven days, weeks starting on Monday, and the texts a choice is shown and written
// as. Written choices use the four-digit-year form every editor reads back (ParseDate).
namespace DateChoice {

inline constexpr int kCells = 42;
inline constexpr int kColumns = 7;

// The first day of `day`'s month.
QDate FirstOfMonth(const QDate& day);
// The day shown in cell 0 for the month starting on `monthStart`: the Monday on or before it.
QDate FirstCell(const QDate& monthStart);
// Cell k shows FirstCell + k days; the cell of `day`, which may lie outside 0 to 41.
int CellOf(const QDate& firstCell, const QDate& day);
// The month caption: full month name and four-digit year ("March 2026"), in English as the
// rest of the window.
QString MonthCaption(const QDate& monthStart);

// The hour list's entry for hour 0 to 23: "12 AM", "1 AM" ... "11 AM", "12 PM", "1 PM" ...
QString HourText(int hour);
// "00" to "59".
QString TwoDigits(int value);

// What the chooser opens on for a text box's text: its date and time when it reads as one,
// else nothing (the chooser then shows today and midnight).
std::optional<QDateTime> ReadChoice(const QString& text);
// What "Select" writes: the date as "yyyy-MM-dd" and, with a time, a blank and
// H:mm:ss (hour without a leading zero).
QString ChoiceText(const QDate& day, const std::optional<QTime>& time);

} // namespace DateChoice
} // namespace LWEditManager
