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

} // namespace LWTypeLibrary
