#include "LWEditManager/TextValues.h"

#include "LWTypeLibrary/NumberText.h"

#include <QRegularExpression>
#include <cmath>

namespace LWEditManager {

std::optional<double> LeadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> ParseNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> PointWritten(const QString& text, const QLocale& desktop) {
    const QString t = text.trimmed();
    if (ParseNumber(t))
        return std::nullopt;
    bool ok = false;
    const double amount = desktop.toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    // The user's own digits, so "12,50" is shown as "12.50", not as "12.5".
    QString written = t;
    written.remove(desktop.groupSeparator());
    written.replace(desktop.decimalPoint(), QStringLiteral("."));
    written.replace(desktop.negativeSign(), QStringLiteral("-"));
    written.replace(desktop.positiveSign(), QStringLiteral("+"));
    written.replace(desktop.exponential(), QStringLiteral("e"), Qt::CaseInsensitive);
    const std::optional<double> same = ParseNumber(written);
    if (!same || *same != amount)
        return std::nullopt;
    return written;
}

QString FormatDate(const QDateTime& value) {
    if (!value.isValid())
        return QString();
    const QString date = value.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + value.time().toString(QStringLiteral("H:mm:ss"));
}

std::optional<QDateTime> ParseDate(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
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
    QString text = QString::number(std::round(amount * 100) / 100, 'f', 2);
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    else if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<bool> ParseBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = ParseNumber(t))
        return *n != 0;
    return std::nullopt;
}

} // namespace LWEditManager
