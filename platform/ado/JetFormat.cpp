/*
 * Renders a value under a Jet-style Format string. jetFormat decides whether the value is a date,
 * a number or text, then tries the named formats, then custom date formats and finally custom
 * number formats. formatDate splits a date format into tokens and fills them from the date, with
 * month and day names taken from US English. formatNumber picks the positive, negative or zero
 * section, and formatNumberSection lays out the digits that decimalDigits rounds. Numbers shown as
 * dates count days from 30 December 1899.
 */
#include "platform/ado/JetFormat.h"

#include "platform/ado/TypeMap.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace lw::ado {

namespace {

// Splits a format at ';' outside quotes.
QStringList sections(const QString& format) {
    QStringList out;
    QString current;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // A backslash and the character after it are copied together, so "\;" never splits a
        // section. "0;(0);\"none\"" gives three sections.
        if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            current += c;
            current += format[++i];
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

// Literal text of a format piece: quotes removed, backslash escapes resolved.
QString literal(const QString& piece) {
    QString out;
    for (int i = 0; i < piece.size(); ++i) {
        const QChar c = piece[i];
        // Quote marks are dropped and the text between them is kept, so "\"kg\"" becomes kg.
        if (c == QLatin1Char('"'))
            continue;
        if (c == QLatin1Char('\\') && i + 1 < piece.size())
            out += piece[++i];
        else
            out += c;
    }
    return out;
}

bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

// The decimal digits of |v| rounded half away from zero to `decimals` places, as integer and
// fraction digit strings. Works on the shortest decimal form of the double, so 1.005 rounds
// to 1.01 as it reads, not as its binary value.
void decimalDigits(double v, int decimals, QString* integer, QString* fraction) {
    // Fifteen significant digits: 1.005 gives "1.00500000000000e+00", so digits is
    // "100500000000000" with exponent 0 and point 1.
    const QString e = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde±xx
    QString digits = e.left(1) + e.mid(2, 14);
    const int exponent = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt();
    int point = exponent + 1; // digits before the decimal point
    // For 0.0042 the exponent is -3 and point is -2, so two zeros are prepended, giving "0042…"
    // with point 0.
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    // Pads with zeros so that the rounding digit at index keep exists.
    while (digits.size() < point + decimals + 1)
        digits += QLatin1Char('0');
    const int keep = point + decimals;
    // The magnitude is unsigned, so rounding half up here is half away from zero. For 1.005 at 2
    // decimals, keep is 3 and digits[3] is '5', so "100" becomes "101", giving integer "1" and
    // fraction "01".
    const bool up = digits[keep].digitValue() >= 5;
    digits.truncate(keep);
    // The carry runs through nines: 9.996 at 2 decimals turns "999" into "000", then a leading 1
    // is added and point moves to 2, giving "10" and "00".
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    *integer = digits.left(point);
    *fraction = digits.mid(point);
    // Leading zeros from the padding are removed, but one digit is always kept.
    while (integer->size() > 1 && integer->startsWith(QLatin1Char('0')))
        integer->remove(0, 1);
    if (integer->isEmpty())
        *integer = QStringLiteral("0");
}

// Lays out one section without choosing it: any sign comes only from withSign, and the literal
// text before and after the digit pattern is kept.
QString formatNumberSection(double v, const QString& section, bool withSign) {
    // prefix | number pattern | suffix, the pattern running from the first to the last
    // placeholder (or point) outside quotes.
    int first = -1, last = -1;
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (!quoted && first >= 0 && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
                 (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-')))
            break; // the exponent belongs to the suffix
        else if (!quoted && (isPlaceholder(c) || c == QLatin1Char('.'))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return literal(section);
    QString pattern = section.mid(first, last - first + 1);
    QString suffix = section.mid(last + 1);
    int exponentDigits = -1;
    bool exponentSign = false;
    // For a suffix "E+00": exponentSign is true, exponentDigits is 2, and what follows stays as
    // the suffix.
    const int e = int(suffix.indexOf(QRegularExpression(QStringLiteral("^[Ee][+-]"))));
    if (e == 0) {
        exponentSign = suffix[1] == QLatin1Char('+');
        int j = 2;
        while (j < suffix.size() && isPlaceholder(suffix[j]))
            ++j;
        exponentDigits = j - 2;
        suffix = suffix.mid(j);
    }
    // Any '%' in the section scales the value by 100 before the digits are chosen.
    if (section.contains(QLatin1Char('%')))
        v *= 100;

    const int point = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    // minInt is the count of zeros before the point, and any comma there turns on thousands
    // grouping.
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const bool grouping = intPattern.contains(QLatin1Char(','));
    int decimals = 0, minDec = 0;
    // decimals counts the placeholders after the point, and minDec is the position of the last '0'
    // among them. With ".0#", 1.50 shows "1.5" and 1.25 shows "1.25".
    for (int i = 0; i < fracPattern.size(); ++i) {
        if (isPlaceholder(fracPattern[i])) {
            ++decimals;
            if (fracPattern[i] == QLatin1Char('0'))
                minDec = decimals;
        }
    }

    int exponent = 0;
    double magnitude = std::fabs(v);
    // The exponent leaves intDigits digits before the point. For 12345 under "0.00E+00", intDigits
    // is 1 and floor(log10) is 4, so 1.2345 is shown as "1.23E+04". Zero keeps exponent 0.
    if (exponentDigits >= 0 && magnitude != 0) {
        const int intDigits = std::max(1, int(intPattern.count(QLatin1Char('0')) + intPattern.count(QLatin1Char('#'))));
        exponent = int(std::floor(std::log10(magnitude))) - (intDigits - 1);
        magnitude /= std::pow(10.0, exponent);
    }
    QString integer, fraction;
    decimalDigits(magnitude, decimals, &integer, &fraction);
    // With no '0' before the point, a zero integer part disappears: 0.5 under "#.##" gives ".5".
    if (integer == QLatin1String("0") && minInt == 0)
        integer.clear();
    // In one pass each: a pattern may hold a million placeholders, and one call runs to its end.
    if (integer.size() < minInt)
        integer.prepend(QString(minInt - integer.size(), QLatin1Char('0')));
    // A comma goes before each digit whose count of remaining digits is a multiple of three:
    // "1234567" becomes "1,234,567".
    if (grouping) {
        QString grouped;
        grouped.reserve(integer.size() + integer.size() / 3);
        for (qsizetype i = 0; i < integer.size(); ++i) {
            if (i > 0 && (integer.size() - i) % 3 == 0)
                grouped += QLatin1Char(',');
            grouped += integer[i];
        }
        integer = grouped;
    }
    // Trailing zeros are dropped, but never below the places that '0' placeholders require.
    while (fraction.size() > minDec && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString number = integer;
    if (point >= 0)
        number += QLatin1Char('.') + fraction;
    if (exponentDigits >= 0) {
        QString exp = QString::number(std::abs(exponent));
        if (exp.size() < exponentDigits)
            exp.prepend(QString(exponentDigits - exp.size(), QLatin1Char('0')));
        // A negative exponent always shows '-'; a positive one shows '+' only when the format
        // wrote E+.
        number += QLatin1Char('E') +
                  QString(exponent < 0   ? QStringLiteral("-")
                          : exponentSign ? QStringLiteral("+")
                                         : QString()) +
                  exp;
    }
    // Only the first section adds a minus sign; the other sections receive the magnitude, and
    // their own literal text shows that the value is negative.
    const QString sign = withSign && v < 0 ? QStringLiteral("-") : QString();
    return sign + literal(section.left(first)) + number + literal(suffix);
}

// The negative and zero sections are used only when present and non-empty. "0;(0)" shows -5 as
// "(5)"; "0" alone shows it as "-5"; zero with two sections uses the first.
QString formatNumber(double v, const QString& format) {
    const QStringList s = sections(format);
    if (v < 0 && s.size() >= 2 && !s[1].isEmpty())
        return formatNumberSection(-v, s[1], false);
    if (v == 0 && s.size() >= 3 && !s[2].isEmpty())
        return formatNumberSection(0, s[2], false);
    return formatNumberSection(v, s[0], true);
}

// --- dates -------------------------------------------------------------------------------

const QLocale& us() {
    // Built once, so names are always English regardless of the system locale.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// At each position the tokens are tried longest first and case-insensitively, so "mmmm" wins over
// "mm" and "m"; any unmatched character is copied as it stands.
QString formatDate(const QDateTime& t, const QString& format) {
    // Tokens, longest first; "m" after an hour or before a second is minutes, as in Jet.
    static const char* const tokens[] = {"yyyy", "yy", "y",  "q", "mmmm", "mmm", "mm", "m", "dddd",  "ddd", "dd", "d",
                                         "hh",   "h",  "nn", "n", "ss",   "s",   "ww", "w", "am/pm", "a/p", "c"};
    struct Piece {
        QString token;
        QString text;
    };
    QList<Piece> pieces;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        // An unterminated quote takes the rest of the format as literal text.
        if (c == QLatin1Char('"')) {
            const int end = int(format.indexOf(QLatin1Char('"'), i + 1));
            const int stop = end < 0 ? int(format.size()) : end;
            pieces.append({QString(), format.mid(i + 1, stop - i - 1)});
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            pieces.append({QString(), QString(format[i + 1])});
            i += 2;
            continue;
        }
        bool matched = false;
        for (const char* tok : tokens) {
            const QLatin1String token(tok);
            if (format.mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0) {
                pieces.append({token, format.mid(i, token.size())});
                i += int(token.size());
                matched = true;
                break;
            }
        }
        if (!matched)
            pieces.append({QString(), QString(format[i++])});
    }
    // An AM/PM or A/P token anywhere in the format turns every hour token to the twelve-hour
    // clock.
    bool twelveHour = false;
    for (const Piece& p : pieces)
        twelveHour = twelveHour || p.token == QLatin1String("am/pm") || p.token == QLatin1String("a/p");

    const QDate d = t.date();
    const QTime time = t.time();
    QString out;
    QString previousTimeToken;
    for (int i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        QString tok = p.token;
        // "m" or "mm" means minutes when the token before it starts with h or the next token,
        // skipping literal text, starts with s. In "h:mm" it is minutes; in "d/m/yy" it is the
        // month.
        if (tok == QLatin1String("m") || tok == QLatin1String("mm")) {
            QString nextToken;
            for (int j = i + 1; j < pieces.size() && nextToken.isEmpty(); ++j)
                nextToken = pieces[j].token;
            const bool minute =
                previousTimeToken.startsWith(QLatin1Char('h')) || nextToken.startsWith(QLatin1Char('s'));
            if (minute)
                tok = tok == QLatin1String("m") ? QStringLiteral("n") : QStringLiteral("nn");
        }
        if (!tok.isEmpty() && tok != QLatin1String("am/pm") && tok != QLatin1String("a/p"))
            previousTimeToken = tok;
        // On the twelve-hour clock, hour 0 shows as 12 and hour 13 as 1.
        const int hour = twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
        auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        // "y" is the day of the year, "q" the quarter and "w" the weekday counted from Sunday as
        // 1, since Qt numbers Monday 1 to Sunday 7.
        if (tok.isEmpty())
            out += p.text;
        else if (tok == QLatin1String("yyyy"))
            out += QString::number(d.year());
        else if (tok == QLatin1String("yy"))
            out += two(d.year() % 100);
        else if (tok == QLatin1String("y"))
            out += QString::number(d.dayOfYear());
        else if (tok == QLatin1String("q"))
            out += QString::number((d.month() - 1) / 3 + 1);
        else if (tok == QLatin1String("mmmm"))
            out += us().monthName(d.month());
        else if (tok == QLatin1String("mmm"))
            out += us().monthName(d.month(), QLocale::ShortFormat);
        else if (tok == QLatin1String("mm"))
            out += two(d.month());
        else if (tok == QLatin1String("m"))
            out += QString::number(d.month());
        else if (tok == QLatin1String("dddd"))
            out += us().dayName(d.dayOfWeek());
        else if (tok == QLatin1String("ddd"))
            out += us().dayName(d.dayOfWeek(), QLocale::ShortFormat);
        else if (tok == QLatin1String("dd"))
            out += two(d.day());
        else if (tok == QLatin1String("d"))
            out += QString::number(d.day());
        else if (tok == QLatin1String("hh"))
            out += two(hour);
        else if (tok == QLatin1String("h"))
            out += QString::number(hour);
        else if (tok == QLatin1String("nn"))
            out += two(time.minute());
        else if (tok == QLatin1String("n"))
            out += QString::number(time.minute());
        else if (tok == QLatin1String("ss"))
            out += two(time.second());
        else if (tok == QLatin1String("s"))
            out += QString::number(time.second());
        else if (tok == QLatin1String("w"))
            out += QString::number(d.dayOfWeek() % 7 + 1);
        else if (tok == QLatin1String("ww"))
            out += QString::number((d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1);
        else if (tok == QLatin1String("am/pm")) {
            // The output follows the case of the token's first letter: "am/pm" gives "pm" and
            // "AM/PM" gives "PM".
            const bool upper = p.text[0].isUpper();
            const QString s = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += upper ? s : s.toLower();
        } else if (tok == QLatin1String("a/p")) {
            const bool upper = p.text[0].isUpper();
            const QString s = time.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += upper ? s : s.toLower();
        } else if (tok == QLatin1String("c"))
            out += formatDate(t, QStringLiteral("General Date"));
    }
    return out;
}

// Any unquoted 0 or # makes the format a number format; otherwise at least one of the letters d,
// m, y, h, n, s, w or q is needed. "mm/dd/yyyy" qualifies, "0.00" does not.
bool isDateFormat(const QString& format) {
    bool quoted = false;
    bool dateToken = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i].toLower();
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (!quoted && isPlaceholder(c))
            return false;
        else if (!quoted && QStringLiteral("dmyhnswq").contains(c))
            dateToken = true;
    }
    return dateToken;
}

// Names are matched without regard to case. An empty result means the name is not a named date
// format, which jetFormat uses as a test.
QString namedDateFormat(const QString& name, const QDateTime& t) {
    const QString n = name.toLower();
    if (n == QLatin1String("general date")) {
        // General Date omits the time at midnight and the date on the zero day, 30 December 1899.
        const bool noTime = t.time() == QTime(0, 0);
        const bool noDate = t.date() == QDate(1899, 12, 30);
        if (noTime)
            return formatDate(t, QStringLiteral("m/d/yyyy"));
        if (noDate)
            return formatDate(t, QStringLiteral("h:nn:ss AM/PM"));
        return formatDate(t, QStringLiteral("m/d/yyyy h:nn:ss AM/PM"));
    }
    if (n == QLatin1String("long date"))
        return formatDate(t, QStringLiteral("dddd, mmmm d, yyyy"));
    if (n == QLatin1String("medium date"))
        return formatDate(t, QStringLiteral("d-mmm-yy"));
    if (n == QLatin1String("short date"))
        return formatDate(t, QStringLiteral("m/d/yyyy"));
    if (n == QLatin1String("long time"))
        return formatDate(t, QStringLiteral("h:nn:ss AM/PM"));
    if (n == QLatin1String("medium time"))
        return formatDate(t, QStringLiteral("hh:nn AM/PM"));
    if (n == QLatin1String("short time"))
        return formatDate(t, QStringLiteral("hh:nn"));
    return QString();
}

// Jet's dates as numbers: days since 30 December 1899.
QDateTime serialDate(double days) {
    // UTC avoids daylight-saving shifts, and milliseconds are rounded, so 1.5 days is 31 December
    // 1899 at 12:00.
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return base.addMSecs(qint64(std::llround(days * 86400000.0)));
}

QString numberText(double v) {
    // Whole numbers below 1e15 print as plain integers, so 3.0 shows "3"; others show up to 15
    // significant digits.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

} // namespace

QVariant jetFormat(const QVariant& value, const QString& format) {
    // Null is passed through as Null under any format.
    if (value.isNull())
        return QVariant();
    const QString text = value.toString();
    bool isNumber = false;
    // Strings count as numbers when their trimmed text parses as one; other values are converted
    // directly.
    double number =
        value.typeId() == QMetaType::QString ? text.trimmed().toDouble(&isNumber) : value.toDouble(&isNumber);
    QDateTime date = value.typeId() == QMetaType::QString ? parseDateText(text) : QDateTime();
    // A number is read as a day count only under a named date format; the sample date only tests
    // whether the name is one.
    if (!date.isValid() && isNumber &&
        !namedDateFormat(format, QDateTime(QDate(2000, 1, 1), QTime(), Qt::UTC)).isEmpty())
        date = serialDate(number); // a day count under a named date format

    // With no format, a number is shown by numberText and anything else as its text.
    if (format.isEmpty())
        return isNumber ? numberText(number) : text;

    // A valid date is formatted as a date before any number handling; a date under a numeric
    // format falls through to the number test.
    const QString named = namedDateFormat(format, date.isValid() ? date : QDateTime());
    if (!named.isEmpty() && date.isValid())
        return named;
    if (date.isValid() && isDateFormat(format))
        return formatDate(date, format);
    if (!isNumber)
        return text; // text is shown as it is under a numeric format

    // Named number formats are matched without regard to case and map onto custom patterns; the
    // yes/no, true/false and on/off formats test only whether the value is nonzero.
    const QString n = format.toLower();
    if (n == QLatin1String("general number"))
        return numberText(number);
    if (n == QLatin1String("currency"))
        return formatNumber(number, QStringLiteral("$#,##0.00;($#,##0.00)"));
    if (n == QLatin1String("fixed"))
        return formatNumber(number, QStringLiteral("0.00"));
    if (n == QLatin1String("standard"))
        return formatNumber(number, QStringLiteral("#,##0.00"));
    if (n == QLatin1String("percent"))
        return formatNumber(number, QStringLiteral("0.00%"));
    if (n == QLatin1String("scientific"))
        return formatNumber(number, QStringLiteral("0.00E+00"));
    if (n == QLatin1String("yes/no"))
        return number != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (n == QLatin1String("true/false"))
        return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (n == QLatin1String("on/off"))
        return number != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    if (isDateFormat(format)) {
        // A number under a date format is a day count from 30 December 1899, as in Jet.
        return formatDate(serialDate(number), format);
    }
    // Any other format is a custom number format.
    return formatNumber(number, format);
}

} // namespace lw::ado
