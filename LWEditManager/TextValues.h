#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

namespace LWEditManager {

// How the editors read and write numbers and dates in text: the same whatever the locale,
// dates always with four-digit years, so a date never reads back a century off.

// The number the text begins with (blanks skipped; sign, digits and one decimal point);
// nothing when it begins with none. What a user typed is read by LWTypeLibrary::ReadTypedNumber.
std::optional<double> LeadingNumber(const QString& text);
// The whole text (blanks at both ends removed) as a number; nothing when it is not one.
std::optional<double> ParseNumber(const QString& text);

// The text a number field stores for what it holds, in the point form the data layer reads
// in every locale: what the desktop's reader takes ("12,50" on a German desktop is "12.5"),
// the digits as typed where they are that form already. A text the reader does not take is
// left as it is: the validation refuses it where it was typed, and what the editor showed
// itself is its point form already ("1.234" stays 1.234 where a German desktop reads it two
// ways).
QString StoredNumberText(const QString& text);
// The amount StoredNumberText stores; nothing for no number.
std::optional<double> StoredNumber(const QString& text);

// "yyyy-MM-dd", or "yyyy-MM-dd H:mm:ss" when the time is not midnight.
QString FormatDate(const QDateTime& value);
// Reads what FormatDate writes, also with hours and minutes only; nothing otherwise.
std::optional<QDateTime> ParseDate(const QString& text);

// A field value as an editor shows it: Null empty, dates by FormatDate, booleans "True" or
// "False", numbers in their shortest form and never with an exponent.
QString ValueText(const QVariant& value);

// An amount of money as a label shows it: rounded to whole cents, without trailing zeros
// and never with an exponent ("12345.67", "1500000", "12.5").
QString MoneyText(double amount);

// Truth of a text as a Boolean reading takes it: "True"/"False" in any case, or a number
// (non-zero is true); nothing otherwise.
std::optional<bool> ParseBool(const QString& text);

} // namespace LWEditManager
