#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace LWTypeLibrary {

// A date format of the desktop with every year written in four digits: the short formats
// of most locales write two ("dd.MM.yy"), and a year read back a century off is a wrong date.
QString WithFourDigitYears(const QString& format);

// A date and time as the program's windows show it: the desktop's short form, its year in
// four digits ("16.12.2026 06:16" on a German desktop).
QString ShownDateTime(const QDateTime& value, const QLocale& desktop = QLocale());

// A date as the desktop's general date text: its short date, its year in four digits, and,
// unless the time is midnight, its time with seconds ("10.12.2026 08:35:09" on an Austrian
// desktop). No zone is named: the times shown this way are wall-clock times of the auction
// site, which their captions name.
QString GeneralDateText(const QDateTime& value, const QLocale& desktop = QLocale());

} // namespace LWTypeLibrary
