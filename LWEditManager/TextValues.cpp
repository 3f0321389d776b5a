/*
 * Converts between editor text and values in forms that read the same in every locale. Numbers go
 * through LWTypeLibrary's point-form readers, and dates use yyyy-MM-dd with an optional time.
 * Variants are formatted for display, money is rounded to cents, and Booleans are parsed.
 * ParseDate takes back what FormatDate writes, and StoredNumber parses the text that
 * StoredNumberText normalises.
 */
#include "LWEditManager/TextValues.h"

#include "LWTypeLibrary/NumberText.h"
#include "LWTypeLibrary/TypedNumber.h"

#include <QRegularExpression>
#include <cmath>

namespace LWEditManager {

std::optional<double> LeadingNumber(const QString& text) { return LWTypeLibrary::LeadingPointNumber(text); }

std::optional<double> ParseNumber(const QString& text) { return LWTypeLibrary::PointNumber(text); }

QString StoredNumberText(const QString& text) {
    const LWTypeLibrary::TypedNumber typed = LWTypeLibrary::ReadTypedNumber(text);
    // Where the reader finds an amount, its point form is stored; otherwise the typed text is kept
    // unchanged, for which StoredNumber then gives nothing unless it already parses.
    return typed.amount ? LWTypeLibrary::PointText(typed) : typed.text;
}

std::optional<double> StoredNumber(const QString& text) { return ParseNumber(StoredNumberText(text)); }

QString FormatDate(const QDateTime& value) {
    if (!value.isValid())
        return QString();
    const QString date = value.date().toString(QStringLiteral("yyyy-MM-dd"));
    // A midnight time is left out, so a date-only value and one at midnight format alike.
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + value.time().toString(QStringLiteral("H:mm:ss"));
}

std::optional<QDateTime> ParseDate(const QString& text) {
    // The month, day and hour take one or two digits, the separator is a blank or T, and the
    // seconds are optional.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // With no seconds, captured(6) is empty and toInt gives 0.
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // Parts out of range, such as month 13 or hour 25, make the date or time invalid, so nothing
    // is returned.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Site and wall times are kept as wall-clock values, as the data layer reads them.
    return QDateTime(date, time, Qt::UTC);
}

QString ValueText(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return FormatDate(value.toDateTime());
    case QMetaType::QDate:
        return FormatDate(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return LWTypeLibrary::PlainNumberText(value.toDouble(), 15);
    default:
        return value.toString();
    }
}

QString MoneyText(double amount) {
    // Rounds to cents, formats two decimals, then drops zeros: 12.5 becomes "12.50" then "12.5",
    // and 1500000 becomes "1500000.00" then "1500000".
    QString text = QString::number(std::round(amount * 100) / 100, 'f', 2);
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    else if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    // A tiny negative amount rounds to "-0.00", which is chopped to "-0" and returned as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<bool> ParseBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numeric fallback on the trimmed text: "0" is false, "2.5" is true.
    if (const auto n = ParseNumber(t))
        return *n != 0;
    return std::nullopt;
}

} // namespace LWEditManager
