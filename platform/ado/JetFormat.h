#pragma once

// Jet's Format(value, format) for the Format function that SQL from files and users calls:
// numeric formats ("#.00", "0.00", "#,##0.00", "0%", "0.00E+00", sections for negative and
// zero values), date formats ("mm/dd/yyyy hh:nn:ss", "dddd, mmmm d", AM/PM) and the named
// formats ("Currency", "Fixed", "Standard", "Percent", "General Date", "Short Date", "Yes/No",
// ...), always in US English. Format of Null is Null.

#include <QString>
#include <QVariant>

namespace lw::ado {

// `value` in storage form: null, a number, or text (a date as ISO text). Returns a null
// QVariant for a null value, else the formatted text.
QVariant jetFormat(const QVariant& value, const QString& format);

} // namespace lw::ado
