#include "LWTypeLibrary/TypedNumber.h"

#include "LWTypeLibrary/NumberText.h"

#include <QRegularExpression>
#include <cmath>

namespace LWTypeLibrary {

std::optional<double> PointNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok); // QString reads a point whatever the locale
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> LeadingPointNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

namespace {

bool spaceLike(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}
bool apostropheLike(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

QChar groupOf(const QLocale& desktop) {
    const QString group = desktop.groupSeparator();
    return group.size() == 1 ? group.at(0) : QChar();
}

// People group digits with the blank or apostrophe on their keyboard where the desktop
// writes a no-break or narrow one ("1 234,50" under French): read as the desktop's own.
QString withDesktopGroups(QString text, const QLocale& desktop) {
    const QChar group = groupOf(desktop);
    if (group.isNull())
        return text;
    for (QChar& c : text)
        if ((spaceLike(group) && spaceLike(c)) || (apostropheLike(group) && apostropheLike(c)))
            c = group;
    return text;
}

// A sign, one to three digits (not a lone zero), one or more groups of three digits each
// after `group`, and decimals after `point`: read in the point form.
std::optional<double> groupedReading(const QString& t, const QString& group, const QString& point) {
    const auto isDigit = [&](qsizetype at) {
        return at < t.size() && t.at(at) >= QLatin1Char('0') && t.at(at) <= QLatin1Char('9');
    };
    QString written;
    qsizetype at = 0;
    if (at < t.size() && (t.at(at) == QLatin1Char('+') || t.at(at) == QLatin1Char('-')))
        written += t.at(at++);
    const qsizetype first = at;
    while (isDigit(at) && at - first < 3)
        written += t.at(at++);
    if (at == first || t.at(first) == QLatin1Char('0'))
        return std::nullopt;
    int groups = 0;
    for (; QStringView(t).sliced(at).startsWith(group); ++groups) {
        at += group.size();
        for (int i = 0; i < 3; ++i, ++at) {
            if (!isDigit(at))
                return std::nullopt;
            written += t.at(at);
        }
    }
    if (groups == 0)
        return std::nullopt;
    if (!point.isEmpty() && QStringView(t).sliced(at).startsWith(point)) {
        at += point.size();
        written += QLatin1Char('.');
        if (!isDigit(at))
            return std::nullopt;
        while (isDigit(at))
            written += t.at(at++);
    }
    return at == t.size() ? PointNumber(written) : std::nullopt;
}

std::optional<double> desktopReading(const QString& text, const QLocale& desktop) {
    if (text.isEmpty())
        return std::nullopt;
    const QString t = withDesktopGroups(text, desktop);
    const QString group = desktop.groupSeparator();
    const QString point = desktop.decimalPoint();
    // A lone zero before a group separator is no group: "0.750" is no amount of 750.
    const qsizetype digitsAt = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (!group.isEmpty() && t.mid(digitsAt).startsWith(QLatin1Char('0') + group))
        return std::nullopt;
    bool ok = false;
    const double value = desktop.toDouble(t, &ok);
    if (ok)
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    // The locale's data may leave four digits ungrouped (Spanish), yet people who write
    // "1.000" there mean a thousand.
    if ((desktop.numberOptions() & QLocale::RejectGroupSeparator) || group.isEmpty() || group == point)
        return std::nullopt;
    return groupedReading(t, group, point);
}

// What a text is taken as, where it is taken.
std::optional<double> takenAs(const QString& text, const QLocale& desktop) {
    const std::optional<double> point = PointNumber(text);
    const std::optional<double> read = desktopReading(text.trimmed(), desktop);
    return point && (!read || *read == *point) ? point : std::nullopt;
}

// The desktop's amount in the program's form, as the user wrote its digits ("12,50" is
// "12.50", not "12.5"), unless those digits would be refused again ("1,000" on a German
// desktop is one, and "1.000" a thousand there).
QString meantText(const QString& text, double amount, const QLocale& desktop) {
    QString written = withDesktopGroups(text, desktop);
    written.remove(desktop.groupSeparator());
    written.replace(desktop.decimalPoint(), QStringLiteral("."));
    written.replace(desktop.negativeSign(), QStringLiteral("-"));
    written.replace(desktop.positiveSign(), QStringLiteral("+"));
    written.replace(desktop.exponential(), QStringLiteral("e"), Qt::CaseInsensitive);
    return takenAs(written, desktop) == amount ? written : TakenText(amount, desktop);
}

// The start of a text that may be a number as someone writes it on any desktop.
QString leadingNumberText(const QString& text, const QLocale& desktop) {
    const QChar group = groupOf(desktop);
    const QString point = desktop.decimalPoint();
    qsizetype end = 0;
    for (; end < text.size(); ++end) {
        const QChar c = text.at(end);
        const bool numeric = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral("+-.,").contains(c) ||
                             spaceLike(c) || apostropheLike(c) || (!group.isNull() && c == group) || point.contains(c);
        if (!numeric)
            break;
    }
    return text.left(end).trimmed();
}

} // namespace

QString TakenText(double amount, const QLocale& desktop) {
    QString shortest = PlainNumberText(amount, QLocale::FloatingPointShortest);
    if (takenAs(shortest, desktop) != amount && shortest.contains(QLatin1Char('.')))
        shortest += QLatin1Char('0');
    return shortest;
}

TypedNumber ReadTypedNumber(const QString& text, NumberReach reach, const QLocale& desktop) {
    TypedNumber n;
    const QString t = text.trimmed();
    n.text = reach == NumberReach::Whole ? t : leadingNumberText(t, desktop);
    n.pointAmount = reach == NumberReach::Whole ? PointNumber(t) : LeadingPointNumber(n.text);
    const std::optional<double> read = desktopReading(n.text, desktop);
    if (n.pointAmount && (!read || *read == *n.pointAmount)) {
        n.amount = n.pointAmount;
        return n;
    }
    if (read)
        n.meant = meantText(n.text, *read, desktop);
    if (read && n.pointAmount)
        n.pointMeant = TakenText(*n.pointAmount, desktop);
    return n;
}

QStringList TypedNumberRefusal(const TypedNumber& number, const QString& subject, const QString& refusal) {
    if (!number.meant)
        return {refusal};
    const QString how =
        QStringLiteral("%1 is written with a point before its decimals and no thousands separators").arg(subject);
    if (number.pointMeant)
        return {
            how +
            QStringLiteral(", so %1 would be %2: type %3 for %1.").arg(number.text, *number.pointMeant, *number.meant)};
    return {refusal, how + QStringLiteral(": type %1 for %2.").arg(*number.meant, number.text)};
}

} // namespace LWTypeLibrary
