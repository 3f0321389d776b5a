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

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool spaceLike(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}
bool apostropheLike(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

bool commaDecimal(const QLocale& desktop) { return desktop.decimalPoint() == QLatin1String(","); }

QChar groupOf(const QLocale& desktop) {
    const QString group = desktop.groupSeparator();
    return group.size() == 1 ? group.at(0) : QChar();
}

// The sign a text begins with, as the point form writes it into `written`; answers its length.
qsizetype readSign(const QString& t, const QLocale& desktop, QString& written) {
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        written += t.at(0);
        return 1;
    }
    const QString minus = desktop.negativeSign();
    if (!minus.isEmpty() && t.startsWith(minus)) {
        written += QLatin1Char('-');
        return minus.size();
    }
    const QString plus = desktop.positiveSign();
    return !plus.isEmpty() && t.startsWith(plus) ? plus.size() : 0;
}

// --- Desktops whose decimal separator is a comma ---

// A sign, one to three digits (not beginning with a zero: "0.500" is no group), one point or
// comma, and exactly three digits: a thousands group or decimals, as the user meant.
std::optional<std::pair<double, double>> twoReadings(const QString& t, const QLocale& desktop) {
    QString sign;
    const QStringView rest = QStringView(t).sliced(readSign(t, desktop, sign));
    if (rest.size() < 5 || rest.size() > 7)
        return std::nullopt;
    const qsizetype separator = rest.size() - 4;
    if (rest.at(separator) != QLatin1Char('.') && rest.at(separator) != QLatin1Char(','))
        return std::nullopt;
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (i != separator && !isDigit(rest.at(i)))
            return std::nullopt;
    if (rest.at(0) == QLatin1Char('0'))
        return std::nullopt;
    const QString whole = sign + rest.first(separator).toString();
    const QString group = rest.sliced(separator + 1).toString();
    const std::optional<double> grouped = PointNumber(whole + group);
    const std::optional<double> decimal = PointNumber(whole + QLatin1Char('.') + group);
    if (!grouped || !decimal)
        return std::nullopt;
    return std::pair(*grouped, *decimal);
}

// How a thousands separator is written: people type the blank on their keyboard where the
// desktop writes a no-break or narrow one, and many write a point whatever the locale data says.
enum class Group { None, Point, Blank, Own };

Group groupKind(QChar c, QChar own) {
    if (c == QLatin1Char('.'))
        return Group::Point;
    if (spaceLike(c))
        return Group::Blank;
    return !own.isNull() && c == own && c != QLatin1Char(',') ? Group::Own : Group::None;
}

// A sign; digits, grouped by threes with one kind of separator or not at all; a comma before
// decimals; an exponent: read in the point form.
std::optional<double> commaReading(const QString& t, const QLocale& desktop) {
    const QChar own = groupOf(desktop);
    QString written;
    qsizetype at = readSign(t, desktop, written);
    const qsizetype first = at;
    while (at < t.size() && isDigit(t.at(at)))
        written += t.at(at++);
    const qsizetype leading = at - first;
    Group kind = Group::None;
    while (at < t.size()) {
        const Group g = groupKind(t.at(at), own);
        if (g == Group::None)
            break;
        if (kind == Group::None) {
            if (leading < 1 || leading > 3 || t.at(first) == QLatin1Char('0'))
                return std::nullopt;
            kind = g;
        } else if (g != kind) {
            return std::nullopt;
        }
        ++at;
        for (int i = 0; i < 3; ++i, ++at) {
            if (at >= t.size() || !isDigit(t.at(at)))
                return std::nullopt;
            written += t.at(at);
        }
    }
    bool digits = leading > 0;
    if (at < t.size() && t.at(at) == QLatin1Char(',')) {
        written += QLatin1Char('.');
        const qsizetype decimals = ++at;
        while (at < t.size() && isDigit(t.at(at)))
            written += t.at(at++);
        digits = at > decimals;
    }
    if (!digits)
        return std::nullopt;
    if (at < t.size() && (t.at(at) == QLatin1Char('e') || t.at(at) == QLatin1Char('E'))) {
        written += QLatin1Char('e');
        if (++at < t.size() && (t.at(at) == QLatin1Char('+') || t.at(at) == QLatin1Char('-')))
            written += t.at(at++);
        const qsizetype exponent = at;
        while (at < t.size() && isDigit(t.at(at)))
            written += t.at(at++);
        if (at == exponent)
            return std::nullopt;
    }
    return at == t.size() ? PointNumber(written) : std::nullopt;
}

// --- Other desktops: as Qt reads the locale ---

// People group digits with the blank or apostrophe on their keyboard where the desktop
// writes a no-break or narrow one ("30'000" under Swiss German): read as the desktop's own.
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
    const auto digitAt = [&](qsizetype at) { return at < t.size() && isDigit(t.at(at)); };
    QString written;
    qsizetype at = 0;
    if (at < t.size() && (t.at(at) == QLatin1Char('+') || t.at(at) == QLatin1Char('-')))
        written += t.at(at++);
    const qsizetype first = at;
    while (digitAt(at) && at - first < 3)
        written += t.at(at++);
    if (at == first || t.at(first) == QLatin1Char('0'))
        return std::nullopt;
    int groups = 0;
    for (; QStringView(t).sliced(at).startsWith(group); ++groups) {
        at += group.size();
        for (int i = 0; i < 3; ++i, ++at) {
            if (!digitAt(at))
                return std::nullopt;
            written += t.at(at);
        }
    }
    if (groups == 0)
        return std::nullopt;
    if (!point.isEmpty() && QStringView(t).sliced(at).startsWith(point)) {
        at += point.size();
        written += QLatin1Char('.');
        if (!digitAt(at))
            return std::nullopt;
        while (digitAt(at))
            written += t.at(at++);
    }
    return at == t.size() ? PointNumber(written) : std::nullopt;
}

std::optional<double> localeReading(const QString& text, const QLocale& desktop) {
    if (text.isEmpty())
        return std::nullopt;
    const QString t = withDesktopGroups(text, desktop);
    const QString group = desktop.groupSeparator();
    const QString point = desktop.decimalPoint();
    // A lone zero before a group separator is no group: "0,500" is no amount of 500.
    const qsizetype digitsAt = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (!group.isEmpty() && t.mid(digitsAt).startsWith(QLatin1Char('0') + group))
        return std::nullopt;
    bool ok = false;
    const double value = desktop.toDouble(t, &ok);
    if (ok)
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    // The locale's data may leave four digits ungrouped, yet people write them grouped.
    if ((desktop.numberOptions() & QLocale::RejectGroupSeparator) || group.isEmpty() || group == point)
        return std::nullopt;
    return groupedReading(t, group, point);
}

// An amount as this desktop writes it without groups: "2,5" where the decimal is a comma.
QString desktopAmount(double amount, const QLocale& desktop) {
    QString text = PlainNumberText(amount, QLocale::FloatingPointShortest);
    if (commaDecimal(desktop))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// The same, given a fourth decimal where three would read as a thousands group.
QString desktopTakenText(double amount, const QLocale& desktop) {
    QString text = desktopAmount(amount, desktop);
    if (ReadTypedNumber(text, desktop).amount != amount &&
        (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(','))))
        text += QLatin1Char('0');
    return text;
}

} // namespace

TypedNumber ReadTypedNumber(const QString& text, const QLocale& desktop) {
    TypedNumber n;
    n.text = text.trimmed();
    const std::optional<double> point = PointNumber(n.text);
    std::optional<double> read;
    if (commaDecimal(desktop)) {
        if ((n.readings = twoReadings(n.text, desktop)))
            return n;
        read = commaReading(n.text, desktop);
    } else {
        read = localeReading(n.text, desktop);
    }
    if (point && read && *point != *read) {
        n.readings = std::pair(*read, *point);
        return n;
    }
    n.amount = point ? point : read;
    return n;
}

QString PointText(const TypedNumber& number) {
    if (!number.amount)
        return QString();
    if (PointNumber(number.text) == number.amount)
        return number.text;
    return PlainNumberText(*number.amount, QLocale::FloatingPointShortest);
}

QString TakenText(double amount, const QLocale& desktop) {
    QString shortest = PlainNumberText(amount, QLocale::FloatingPointShortest);
    if (ReadTypedNumber(shortest, desktop).amount != amount && shortest.contains(QLatin1Char('.')))
        shortest += QLatin1Char('0');
    return shortest;
}

QString TypedNumberRefusal(const TypedNumber& number, const QString& subject, const QString& refusal,
                           const QLocale& desktop) {
    if (!number.readings)
        return refusal;
    const auto [grouped, decimal] = *number.readings;
    return QStringLiteral("%1 %2 can be read as %3 or as %4: type %5 or %6, whichever you mean.")
        .arg(subject, number.text, desktopAmount(grouped, desktop), desktopAmount(decimal, desktop),
             desktopTakenText(grouped, desktop), desktopTakenText(decimal, desktop));
}

} // namespace LWTypeLibrary
