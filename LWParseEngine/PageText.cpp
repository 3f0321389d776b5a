/*
 * Cleans page text and reads numbers and dates from it. StripComments turns each comment into
 * carriage returns, which CleanHtml then drops along with line breaks, quotes and tabs before
 * decoding a few entities in one pass. readNumber is the single reader behind LeadingNumber and
 * FirstNumber, which differ in where they start and what they do with zero and negative reads.
 * ToSiteDate splits a text into numbers, a month name, one time and an AM or PM, and builds a UTC
 * QDateTime or a null one. FoldAscii gives the copy that case-blind searches run over.
 */
#include "LWParseEngine/PageText.h"

#include "LWParseEngine/TextEscapes.h"

#include "LWTypeLibrary/NumberText.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <cctype>
#include <cmath>

namespace LWParseEngine::mMain {

// Each comment keeps its length, every unit becoming '\r', so later positions do not shift; an
// opening marker with no closing one is left as it stands.
void StripComments(QString& text) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("<!--"), from);
        if (open < 0)
            return;
        // The closing marker is looked for from the opening one, so "<!-->" is complete.
        const qsizetype close = text.indexOf(QLatin1String("-->"), open);
        if (close < 0)
            return;
        const qsizetype end = close + 3;
        for (qsizetype i = open; i < end; ++i)
            text[i] = u'\r';
        from = end;
    }
}

namespace {

// The entities the cleaning decodes, each to its one character.
struct Cleaned {
    QLatin1String entity;
    QChar character;
};
// Only these exact spellings are decoded; "&#038;" does not begin with "&#38;" and stays as
// written.
constexpr Cleaned kCleaned[] = {
    {QLatin1String("&#34;"), u'"'}, {QLatin1String("&#38;"), u'&'}, {QLatin1String("&#39;"), u'\''}};

} // namespace

void CleanHtml(QString& text, QList<qsizetype>* decodedAmpersands) {
    StripComments(text);
    // Line breaks, apostrophes, quotes and tabs all go; one pass does what removing each
    // kind in turn would.
    text.removeIf([](QChar c) { return c == u'\r' || c == u'\n' || c == u'\'' || c == u'"' || c == u'\t'; });
    // With no '&' there is nothing to decode, and nothing is added to decodedAmpersands.
    if (!text.contains(u'&'))
        return;
    // One pass: what an entity stands for is never read as an entity again, so "&#38;nbsp;"
    // stays "&nbsp;" and "&#38;#39;" stays "&#39;".
    QString out;
    out.reserve(text.size());
    const QStringView t(text);
    for (qsizetype i = 0; i < t.size();) {
        if (t[i] != u'&') {
            const qsizetype next = t.indexOf(u'&', i);
            const qsizetype end = next < 0 ? t.size() : next;
            out.append(t.mid(i, end - i));
            i = end;
            continue;
        }
        const QStringView rest = t.mid(i);
        // "&nbsp;" matches in any case, the numeric entities only exactly; any other '&' is copied
        // as it stands.
        if (rest.startsWith(QLatin1String("&nbsp;"), Qt::CaseInsensitive)) {
            out.append(u' ');
            i += 6;
            continue;
        }
        bool decoded = false;
        for (const Cleaned& c : kCleaned)
            if (rest.startsWith(c.entity)) {
                // The position is in the cleaned text: "a&#38;b" gives "a&b" with 1 recorded.
                if (c.character == u'&' && decodedAmpersands)
                    decodedAmpersands->append(out.size());
                out.append(c.character);
                i += c.entity.size();
                decoded = true;
                break;
            }
        if (!decoded)
            out.append(t[i++]);
    }
    text = std::move(out);
}

namespace {

bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Reads a number from the start of text[from..] the way the site's numbers were always
// read: blanks, tabs and line feeds anywhere are skipped; an optional sign; digits with at
// most one point; an optional exponent (E or D). "&H" and "&O" read hexadecimal and octal.
// `mantissaEnd` is where the digits before any exponent ended.
double readNumber(const QString& text, qsizetype from, qsizetype* mantissaEnd) {
    const qsizetype n = text.size();
    qsizetype i = from;
    auto skip = [&] {
        while (i < n && isSkipped(text[i]))
            ++i;
    };
    skip();
    *mantissaEnd = i;
    // An '&' followed by anything but H or O reads 0, with mantissaEnd left at the '&'.
    if (i + 1 < n && text[i] == u'&') {
        const QChar kind = text[i + 1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base == 0)
            return 0;
        i += 2;
        // Sixteen hex digits fill all 64 bits: they are gathered unsigned and read as the
        // signed value those bits hold, with no overflow on the way.
        quint64 v = 0;
        int digits = 0;
        // At most 16 digits, blanks between them skipped: "&H1F" gives 31, and
        // "&HFFFFFFFFFFFFFFFF" reads -1.
        for (; i < n && digits < 16; ++i) {
            if (isSkipped(text[i]))
                continue;
            const int d = text[i].isDigit() ? text[i].digitValue()
                          : (base == 16 && text[i].toUpper() >= u'A' && text[i].toUpper() <= u'F')
                              ? text[i].toUpper().unicode() - 'A' + 10
                              : -1;
            if (d < 0 || d >= base)
                break;
            v = v * quint64(base) + quint64(d);
            ++digits;
        }
        *mantissaEnd = i;
        return static_cast<double>(static_cast<qint64>(v));
    }
    QVarLengthArray<char, 64> buf;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        buf.append(static_cast<char>(text[i].unicode()));
        ++i;
    }
    bool point = false, digits = false;
    // buf stops at 400 characters; mantissaEnd marks where reading stopped.
    for (; i < n && buf.size() < 400; ++i) {
        const QChar c = text[i];
        if (isSkipped(c))
            continue;
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            digits = true;
            buf.append(static_cast<char>(c.unicode()));
        } else if (c == u'.' && !point) {
            point = true;
            buf.append('.');
        } else {
            break;
        }
    }
    *mantissaEnd = i;
    // A sign or point with no digit reads 0.
    if (!digits)
        return 0;
    // D counts as E: "1.5D3" becomes "1.5e3", 1500. An exponent letter with no digits after it is
    // dropped, so "2E" reads 2.
    if (i < n && (text[i].toUpper() == u'E' || text[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        QVarLengthArray<char, 16> exp;
        exp.append('e');
        while (j < n && isSkipped(text[j]))
            ++j;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exp.append(static_cast<char>(text[j++].unicode()));
        bool expDigits = false;
        // exp holds 'e', an optional sign and digits, 8 characters in all at most.
        for (; j < n && exp.size() < 8; ++j) {
            if (isSkipped(text[j]))
                continue;
            if (text[j].unicode() < '0' || text[j].unicode() > '9')
                break;
            expDigits = true;
            exp.append(static_cast<char>(text[j].unicode()));
        }
        if (expDigits)
            buf.append(exp.constData(), exp.size());
    }
    buf.append('\0');
    return LWTypeLibrary::CLocaleNumber(buf.constData());
}

} // namespace

double LeadingNumber(const QString& text) {
    qsizetype end = 0;
    const double v = readNumber(text, 0, &end);
    // Only the very start is read; a non-finite result gives 0.
    return std::isfinite(v) ? v : 0;
}

double FirstNumber(const QString& text) {
    QString t = text;
    // Commas go first, so "1,234.5" reads 1234.5.
    t.remove(u',');
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t[i];
        // A read from a blank gives what the read from the next character gives, and one
        // from a character that cannot begin a number gives 0: both can be passed over.
        if (isSkipped(c) || !(c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u'&'))
            continue;
        qsizetype mantissaEnd = i;
        const double v = readNumber(t, i, &mantissaEnd);
        if (!std::isfinite(v))
            return 0; // too large for any result
        // Only a positive read ends the scan: at the '-' of "-5" the read is -5, so the scan moves
        // on and the '5' reads 5. "0 apples 3" reads 0, skips past "0 ", and gives 3.
        if (v > 0)
            return v;
        // A zero read: every later start inside the same digits reads zero as well.
        if (v == 0 && mantissaEnd > i + 1)
            i = mantissaEnd - 1;
    }
    return 0;
}

QString WithoutZone(const QString& text) {
    // A trailing run of one to five letters, or a signed hhmm or hh:mm, after a space: "10:00 PST"
    // and "10:00 +05:30" both give "10:00".
    static const QRegularExpression zone(QStringLiteral(" (?:([A-Za-z]{1,5})|[+-]\\d\\d:?\\d\\d)$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = zone.match(t);
    if (!m.hasMatch())
        return t;
    // captured(1) is empty for a numeric offset, which matches neither AM nor PM and is stripped;
    // a trailing AM or PM is kept.
    const QString letters = m.captured(1);
    if (letters.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0 ||
        letters.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0)
        return t;
    return t.left(m.capturedStart()).trimmed();
}

QDateTime ZeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

namespace {

int monthFromName(const QString& word) {
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    // "Ma" reads no month, "MAR" reads 3 and "sept" reads 9; 0 means none.
    if (word.size() < 3)
        return 0;
    const QString w = word.toLower();
    for (int m = 0; m < 12; ++m) {
        const QLatin1String full(names[m]);
        if (w == full || w == full.left(3) || (m == 8 && w == QLatin1String("sept")))
            return m + 1;
    }
    return 0;
}

bool isWeekdayName(const QString& word) {
    static const char* const names[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    const QString w = word.toLower();
    for (const char* name : names) {
        const QLatin1String full(name);
        // Full or three-letter names only, so "Tues" is not one.
        if (w == full || w == full.left(3))
            return true;
    }
    return false;
}

// A two-digit year falls in 1950..2049.
int fullYear(int y, qsizetype digits) {
    // More than two digits is taken as written, so "0099" stays 99 and ToSiteDate refuses it; "5"
    // gives 2005 and "75" gives 1975.
    if (digits > 2)
        return y;
    return y < 50 ? 2000 + y : 1900 + y;
}

} // namespace

QDateTime ToSiteDate(const QString& text) {
    struct Number {
        int value;
        qsizetype digits;
    };
    QVarLengthArray<Number, 4> numbers;
    int month = 0;
    int hour = -1, minute = 0, second = 0;
    int ampm = 0; // 1 AM, 2 PM
    const qsizetype n = text.size();
    // Texts over 100 units are refused outright.
    if (n > 100)
        return {};
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace() || c == u',' || c == u'/' || c == u'-' || c == u'.') {
            ++i;
            continue;
        }
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            qsizetype j = i;
            while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9')
                ++j;
            // A run of more than four digits is never a date part.
            if (j - i > 4)
                return {};
            const int value = text.mid(i, j - i).toInt();
            // A number followed by ':' is the hour, and only one time may appear.
            if (j < n && text[j] == u':') { // a time: h:mm[:ss]
                if (hour >= 0)
                    return {};
                hour = value;
                QVarLengthArray<int, 2> parts;
                while (j < n && text[j] == u':' && parts.size() < 2) {
                    qsizetype k = j + 1;
                    while (k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9')
                        ++k;
                    // Each part after a colon has one or two digits. After two parts a further
                    // colon reaches the outer loop and is refused, so "1:2:3:4" gives a null date.
                    if (k == j + 1 || k - j - 1 > 2)
                        return {};
                    parts.append(text.mid(j + 1, k - j - 1).toInt());
                    j = k;
                }
                // A missing part reads 0: "10:30" has second 0.
                minute = parts.value(0);
                second = parts.value(1);
            } else {
                if (numbers.size() == 3)
                    return {};
                numbers.append({value, j - i});
            }
            i = j;
            continue;
        }
        if (c.isLetter()) {
            qsizetype j = i;
            while (j < n && text[j].isLetter())
                ++j;
            const QString word = text.mid(i, j - i);
            if (const int m = monthFromName(word)) {
                if (month)
                    return {};
                month = m;
            } else if (word.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0 ||
                       word.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) {
                // AM or PM counts only after a time, and only once.
                if (hour < 0 || ampm)
                    return {};
                ampm = word.at(0).toUpper() == u'A' ? 1 : 2;
            } else if (!isWeekdayName(word)) {
                // Weekday names are passed over; any other word gives a null date, as does any
                // other character.
                return {};
            }
            i = j;
            continue;
        }
        return {};
    }

    int y = 0, m = 0, d = 0;
    if (month) {
        if (numbers.size() != 2)
            return {};
        m = month;
        // "Dec 10 2002", "10-Dec-02": the day comes first unless the first number is a year.
        if (numbers[0].digits > 2 || numbers[0].value > 31) {
            // A first number of more than two digits, or over 31, is the year: "2002 Dec 10" and
            // "10-Dec-02" both give 10 December 2002.
            y = fullYear(numbers[0].value, numbers[0].digits);
            d = numbers[1].value;
        } else {
            d = numbers[0].value;
            y = fullYear(numbers[1].value, numbers[1].digits);
        }
    } else {
        if (numbers.size() != 3)
            return {};
        // Without a month name, a long first number starts year-month-day; otherwise month comes
        // first, so "12/10/02" is 10 December 2002.
        if (numbers[0].digits > 2) { // 2002-12-10
            y = numbers[0].value;
            m = numbers[1].value;
            d = numbers[2].value;
        } else { // 12/10/2002: month before day
            m = numbers[0].value;
            d = numbers[1].value;
            y = fullYear(numbers[2].value, numbers[2].digits);
        }
    }
    // No time means midnight.
    if (hour < 0)
        hour = 0;
    if (ampm) {
        if (hour < 1 || hour > 12)
            return {};
        // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13.
        hour = hour % 12 + (ampm == 2 ? 12 : 0);
    }
    const QDate date(y, m, d);
    const QTime time(hour, minute, second);
    // QDate and QTime refuse out-of-range parts such as 30 February or minute 60.
    if (!date.isValid() || !time.isValid() || y < 100)
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QString FoldAscii(const QString& text) {
    QString folded = text;
    // Only A to Z are lowered, one unit for one, so every position in the copy is the text's, as
    // search::Page needs.
    for (QChar& c : folded)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

} // namespace LWParseEngine::mMain
