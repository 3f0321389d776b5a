/*
 * Installs Jet-style scalar functions (IIf, Nz, date parts and arithmetic, Left/Mid/InStr, the C*
 * conversions, Round, Format) on a SQLite connection. Every function reads its arguments through
 * arg, numberArg, dateArg or textArg, which turn a sqlite3_value into a QVariant, a double with an
 * ok flag, or a QDateTime, and answers through result or a direct sqlite3_result_* call. Dates go
 * back to SQL as text built by dateText, and a plain number given where a date is wanted is read
 * as a day count from 30 December 1899 UTC. registerJetFunctions puts this table and
 * jetOperators() on one connection, after calling registerBoundedCalls.
 */
#include "platform/ado/JetFunctions.h"

#include "platform/Clock.h"
#include "platform/ado/CallBounds.h"
#include "platform/ado/JetFormat.h"
#include "platform/ado/JetNumbers.h"
#include "platform/ado/JetOperators.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace lw::ado {

namespace {

using Args = sqlite3_value**;

// Maps each SQLite storage class to a QVariant: INTEGER to qlonglong, FLOAT to double, NULL to an
// invalid QVariant. Text and blobs both fall to the default branch and are decoded as UTF-8, with
// the length taken from sqlite3_value_bytes rather than from a terminating NUL.
QVariant arg(Args argv, int i) {
    sqlite3_value* v = argv[i];
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

bool isNull(Args argv, int i) { return sqlite3_value_type(argv[i]) == SQLITE_NULL; }

// A QVariant that reports isNull becomes SQL NULL. Bool and Int go out as 64-bit integers, so true
// is 1. Every other type is sent as its toString text.
void result(sqlite3_context* ctx, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_result_null(ctx);
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool) {
        sqlite3_result_int64(ctx, v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        sqlite3_result_double(ctx, v.toDouble());
    } else {
        const QByteArray utf8 = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this
        // function returns.
        sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
}

void error(sqlite3_context* ctx, const char* message) { sqlite3_result_error(ctx, message, -1); }

// Jet's day 0, at midnight UTC. The static is built on first use and then shared by dateArg,
// DateDiff and every later call.
const QDateTime& dayZero() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return zero;
}

// A date argument: ISO or US text, or Jet's day count. Invalid when it is neither.
QDateTime dateArg(Args argv, int i) {
    const QVariant v = arg(argv, i);
    if (v.typeId() == QMetaType::QString)
        return parseDateText(v.toString());
    if (v.isNull())
        return {};
    // The day count becomes milliseconds rounded to the nearest one. For example, 2.25 gives
    // 194400000 ms, which is 1 Jan 1900 06:00.
    return dayZero().addMSecs(qint64(std::llround(v.toDouble() * 86400000.0)));
}

// Text is trimmed and then parsed, so " 12 " reads as 12 while "12abc" sets ok to false. Null also
// sets ok to false, and integers and doubles always set it to true. On failure the returned value
// is 0.
double numberArg(Args argv, int i, bool* ok) {
    const QVariant v = arg(argv, i);
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble(ok);
    *ok = !v.isNull();
    return v.toDouble();
}

QString textArg(Args argv, int i) { return arg(argv, i).toString(); }

// --- conditionals ------------------------------------------------------------------------

void fnIIf(sqlite3_context* ctx, int, Args argv) {
    // Only a value that reads as a nonzero number picks the second argument. Null, zero and
    // non-numeric text all pick the third. The chosen argument is passed through with its own
    // type.
    bool ok = false;
    const double cond = numberArg(argv, 0, &ok);
    sqlite3_result_value(ctx, argv[ok && cond != 0 ? 1 : 2]);
}

// With one argument, a Null gives empty text rather than Null.
void fnNz(sqlite3_context* ctx, int argc, Args argv) {
    if (!isNull(argv, 0))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// Answers 1 or 0, never Null.
void fnIsNull(sqlite3_context* ctx, int, Args argv) { sqlite3_result_int(ctx, isNull(argv, 0) ? 1 : 0); }

// --- dates -------------------------------------------------------------------------------

void fnNow(sqlite3_context* ctx, int, Args) { result(ctx, dateText(Clock::instance().now())); }

// Today's date at midnight UTC, taken from the date part of Clock's current time.
void fnDate(sqlite3_context* ctx, int, Args) {
    result(ctx, dateText(QDateTime(Clock::instance().now().date(), QTime(0, 0), Qt::UTC)));
}

// Part indexes values as 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second, matching the
// registration table.
template <int Part> void fnDatePart(sqlite3_context* ctx, int, Args argv) {
    const QDateTime t = dateArg(argv, 0);
    // Null gives Null, but any other value that is not a date raises an error. Both branches are
    // void expressions, so they can be returned directly.
    if (!t.isValid())
        return isNull(argv, 0) ? sqlite3_result_null(ctx) : error(ctx, "Type mismatch: not a date");
    const int values[] = {t.date().year(), t.date().month(),  t.date().day(),
                          t.time().hour(), t.time().minute(), t.time().second()};
    sqlite3_result_int(ctx, values[Part]);
}

// Jet numbers weekdays from the first day of the week (1 = Sunday by default).
int weekday(const QDate& d, int firstDay) {
    // Qt numbers Monday 1 to Sunday 7, so "% 7 + 1" moves Sunday to 1 and Monday to 2. The shift
    // then counts from firstDay. For example, a Wednesday (3, then 4) with firstDay 2 gives (4 - 2
    // + 7) % 7 + 1 = 3.
    const int sundayBased = d.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    return (sundayBased - firstDay + 7) % 7 + 1;
}

void fnWeekday(sqlite3_context* ctx, int argc, Args argv) {
    const QDateTime t = dateArg(argv, 0);
    if (!t.isValid())
        return sqlite3_result_null(ctx);
    bool ok = true;
    // A first day that is missing, Null or outside 1..7 falls back to Sunday.
    const int first = argc > 1 ? int(numberArg(argv, 1, &ok)) : 1;
    sqlite3_result_int(ctx, weekday(t.date(), first < 1 || first > 7 ? 1 : first));
}

// Trimmed and lowercased, so "YYYY" and " m " match the interval codes.
QString interval(Args argv, int i) { return textArg(argv, i).trimmed().toLower(); }

void fnDateAdd(sqlite3_context* ctx, int, Args argv) {
    const QString unit = interval(argv, 0);
    bool ok = false;
    const double n = numberArg(argv, 1, &ok);
    const QDateTime t = dateArg(argv, 2);
    if (!ok || !t.isValid())
        return sqlite3_result_null(ctx);
    // n is truncated toward zero, so 1.9 adds 1 and -1.9 adds -1. Fractions of an interval are
    // dropped.
    const qint64 k = qint64(std::trunc(n));
    QDateTime out;
    if (unit == QLatin1String("yyyy"))
        out = t.addYears(int(k));
    else if (unit == QLatin1String("q"))
        out = t.addMonths(int(k * 3));
    else if (unit == QLatin1String("m"))
        out = t.addMonths(int(k));
    else if (unit == QLatin1String("y") || unit == QLatin1String("d") || unit == QLatin1String("w"))
        out = t.addDays(k);
    else if (unit == QLatin1String("ww"))
        out = t.addDays(k * 7);
    else if (unit == QLatin1String("h"))
        out = t.addSecs(k * 3600);
    else if (unit == QLatin1String("n"))
        out = t.addSecs(k * 60);
    else if (unit == QLatin1String("s"))
        out = t.addSecs(k);
    else
        return error(ctx, "Invalid procedure call: unknown interval");
    result(ctx, dateText(out));
}

// Jet counts the boundaries of the unit crossed between the two times.
void fnDateDiff(sqlite3_context* ctx, int argc, Args argv) {
    // Unlike Weekday, a Null or non-date argument gives Null rather than an error. An unknown
    // interval raises an error.
    const QString unit = interval(argv, 0);
    const QDateTime a = dateArg(argv, 1);
    const QDateTime b = dateArg(argv, 2);
    if (!a.isValid() || !b.isValid())
        return sqlite3_result_null(ctx);
    const qint64 days = a.date().daysTo(b.date());
    // Rounds toward minus infinity so that times before day zero still count boundaries evenly.
    // For example, floorDiv(-1, 3600) is -1, not 0.
    const auto floorDiv = [](qint64 x, qint64 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
    // Both times are measured in seconds from the same origin, so the h, n and s cases count
    // crossed hour and minute boundaries, not elapsed whole hours.
    const qint64 secsA = dayZero().secsTo(a), secsB = dayZero().secsTo(b);
    qint64 out = 0;
    // Only the calendar fields are compared, so 31 Dec 2001 to 1 Jan 2002 counts 1 year, 1 quarter
    // and 1 month.
    if (unit == QLatin1String("yyyy"))
        out = b.date().year() - a.date().year();
    else if (unit == QLatin1String("q"))
        out = (b.date().year() - a.date().year()) * 4 + (b.date().month() - 1) / 3 - (a.date().month() - 1) / 3;
    else if (unit == QLatin1String("m"))
        out = (b.date().year() - a.date().year()) * 12 + b.date().month() - a.date().month();
    else if (unit == QLatin1String("y") || unit == QLatin1String("d"))
        out = days;
    else if (unit == QLatin1String("w"))
        out = days / 7;
    else if (unit == QLatin1String("ww")) {
        bool ok = true;
        const int first = argc > 3 ? int(numberArg(argv, 3, &ok)) : 1;
        // Moves a date back to the first day of its week. Saturday to the following Sunday, with
        // Sunday first, is then 7 days apart, or 1 week.
        const auto weekStart = [&](const QDate& d) { return d.addDays(1 - weekday(d, first)); };
        out = weekStart(a.date()).daysTo(weekStart(b.date())) / 7;
    } else if (unit == QLatin1String("h"))
        out = floorDiv(secsB, 3600) - floorDiv(secsA, 3600);
    else if (unit == QLatin1String("n"))
        out = floorDiv(secsB, 60) - floorDiv(secsA, 60);
    else if (unit == QLatin1String("s"))
        out = secsB - secsA;
    else
        return error(ctx, "Invalid procedure call: unknown interval");
    sqlite3_result_int64(ctx, out);
}

void fnDatePartJet(sqlite3_context* ctx, int argc, Args argv) {
    // An unknown interval raises an error. A Null or non-date value gives Null.
    const QString unit = interval(argv, 0);
    const QDateTime t = dateArg(argv, 1);
    if (!t.isValid())
        return sqlite3_result_null(ctx);
    bool ok = true;
    const int first = argc > 2 ? int(numberArg(argv, 2, &ok)) : 1;
    const QDate d = t.date();
    int out = 0;
    if (unit == QLatin1String("yyyy"))
        out = d.year();
    else if (unit == QLatin1String("q"))
        out = (d.month() - 1) / 3 + 1;
    else if (unit == QLatin1String("m"))
        out = d.month();
    else if (unit == QLatin1String("y"))
        out = d.dayOfYear();
    else if (unit == QLatin1String("d"))
        out = d.day();
    else if (unit == QLatin1String("w"))
        out = weekday(d, first);
    else if (unit == QLatin1String("ww"))
        out = (d.dayOfYear() + weekday(QDate(d.year(), 1, 1), first) - 2) / 7 + 1;
    else if (unit == QLatin1String("h"))
        out = t.time().hour();
    else if (unit == QLatin1String("n"))
        out = t.time().minute();
    else if (unit == QLatin1String("s"))
        out = t.time().second();
    else
        return error(ctx, "Invalid procedure call: unknown interval");
    sqlite3_result_int(ctx, out);
}

void fnDateSerial(sqlite3_context* ctx, int, Args argv) {
    bool a = false, b = false, c = false;
    // Each part is truncated to an int. If any part is Null or non-numeric, the result is Null.
    const int y = int(numberArg(argv, 0, &a)), m = int(numberArg(argv, 1, &b)), d = int(numberArg(argv, 2, &c));
    if (!a || !b || !c)
        return sqlite3_result_null(ctx);
    // Months and days out of range carry over, as in Jet: DateSerial(2002, 13, 1) is 1/1/2003.
    const QDate date = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
    // A day of 0 steps back one day. DateSerial(2002, 3, 0) is 28 February 2002.
    result(ctx, dateText(QDateTime(date, QTime(0, 0), Qt::UTC)));
}

// Unlike DateValue, a Null argument is an error here, not Null.
void fnCDate(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv, 0))
        return error(ctx, "Invalid use of Null");
    const QDateTime t = dateArg(argv, 0);
    if (!t.isValid())
        return error(ctx, "Type mismatch: not a date");
    result(ctx, dateText(t));
}

void fnDateValue(sqlite3_context* ctx, int, Args argv) {
    const QDateTime t = dateArg(argv, 0);
    if (!t.isValid())
        return isNull(argv, 0) ? sqlite3_result_null(ctx) : error(ctx, "Type mismatch: not a date");
    // Keeps the date and drops the time of day.
    result(ctx, dateText(QDateTime(t.date(), QTime(0, 0), Qt::UTC)));
}

// --- text --------------------------------------------------------------------------------

template <bool FromRight> void fnLeftRight(sqlite3_context* ctx, int, Args argv) {
    // Only a Null text gives Null. A Null or non-numeric length is an error. A length past the end
    // returns the whole text.
    if (isNull(argv, 0))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const int n = int(numberArg(argv, 1, &ok));
    if (!ok || n < 0)
        return error(ctx, "Invalid procedure call: negative length");
    const QString s = textArg(argv, 0);
    result(ctx, FromRight ? s.right(n) : s.left(n));
}

// start is 1-based. A start past the end gives empty text.
void fnMid(sqlite3_context* ctx, int argc, Args argv) {
    if (isNull(argv, 0))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const int start = int(numberArg(argv, 1, &ok));
    if (!ok || start < 1)
        return error(ctx, "Invalid procedure call: start below 1");
    // -1 tells QString::mid to take the rest of the text. This is also what happens when the
    // length is missing or Null.
    int length = -1;
    if (argc > 2 && !isNull(argv, 2)) {
        length = int(numberArg(argv, 2, &ok));
        if (length < 0)
            return error(ctx, "Invalid procedure call: negative length");
    }
    result(ctx, textArg(argv, 0).mid(start - 1, length));
}

void fnLen(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv, 0))
        return sqlite3_result_null(ctx);
    // Counts UTF-16 code units of the text form, so Len(123) is 3.
    sqlite3_result_int(ctx, int(textArg(argv, 0).size()));
}

template <bool Upper> void fnCase(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv, 0))
        return sqlite3_result_null(ctx);
    result(ctx, Upper ? textArg(argv, 0).toUpper() : textArg(argv, 0).toLower());
}

// InStr(start, text, sought [, compare]): 1-based position or 0.
void fnInStr(sqlite3_context* ctx, int argc, Args argv) {
    if (isNull(argv, 1) || isNull(argv, 2))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const int start = int(numberArg(argv, 0, &ok));
    if (!ok || start < 1)
        return error(ctx, "Invalid procedure call: start below 1");
    // Only a compare argument of 0 searches case-sensitively. A missing compare argument or any
    // other value ignores case.
    const bool binary = argc > 3 && int(numberArg(argv, 3, &ok)) == 0;
    const QString text = textArg(argv, 1), sought = textArg(argv, 2);
    // Past the end, only an empty sought text matches, and only just after the last character.
    // InStr(4, "abc", "") is 4, but InStr(5, "abc", "") is 0.
    if (start > text.size())
        return sqlite3_result_int(ctx, sought.isEmpty() && start == text.size() + 1 ? start : 0);
    // The cost is the number of candidate positions times the length of sought. A 1000-character
    // text from start 1 with a 10-character sought text gives 10000.
    if (!withinCallBound(ctx, (text.size() - start + 1) * sought.size()))
        return refuseLongCall(
            ctx, QStringLiteral("searches a text of %1 characters for one of %2").arg(text.size()).arg(sought.size()));
    // indexOf gives -1 when there is no match, so adding 1 yields 0.
    const qsizetype at = text.indexOf(sought, start - 1, binary ? Qt::CaseSensitive : Qt::CaseInsensitive);
    sqlite3_result_int(ctx, int(at + 1));
}

void fnSpace(sqlite3_context* ctx, int, Args argv) {
    bool ok = false;
    const double n = numberArg(argv, 0, &ok);
    if (!ok)
        return sqlite3_result_null(ctx);
    // One call must not take the memory of the whole program: a text of blanks is a field's
    // padding, never more than a text field can show.
    if (n > kMaxSpace)
        return error(ctx, "Invalid procedure call: Space of more than 65535 characters");
    // A negative count gives empty text. Null or non-numeric input already returned Null above.
    result(ctx, QString(std::max(0, int(n)), QLatin1Char(' ')));
}

// --- conversions -------------------------------------------------------------------------

// Val reads the number at the start of a text, skipping blanks; "12 abc" gives 12, "x" 0.
void fnVal(sqlite3_context* ctx, int, Args argv) {
    // jetVal's empty result is reported as an overflow.
    const std::optional<double> v = jetVal(textArg(argv, 0));
    if (!v)
        return error(ctx, "Overflow");
    // Whole values below 9e15 go out as integers, so Val("12") is 12 and not 12.0. That bound
    // stays below 2^53, where a double still holds every integer exactly.
    if (*v == std::floor(*v) && std::fabs(*v) < 9e15)
        sqlite3_result_int64(ctx, qint64(*v));
    else
        sqlite3_result_double(ctx, *v);
}

// Round(number [, places]): a whole number stays as it is.
void fnRound(sqlite3_context* ctx, int argc, Args argv) {
    if (isNull(argv, 0))
        return sqlite3_result_null(ctx);
    if (argc > 1 && isNull(argv, 1))
        return error(ctx, "Invalid use of Null");
    bool ok = true;
    // The places argument is itself passed through roundHalfEven. Negative or non-numeric places
    // are an error.
    const double places = argc > 1 ? roundHalfEven(numberArg(argv, 1, &ok)) : 0;
    if (!ok || places < 0)
        return error(ctx, "Invalid procedure call or argument");
    // A value stored as an integer comes back unchanged, whatever the places.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, argv[0]);
    const double v = numberArg(argv, 0, &ok);
    if (!ok)
        return error(ctx, "Type mismatch");
    // Past 400 places no double has a digit left to round.
    sqlite3_result_double(ctx, roundHalfEven(v, int(std::min(places, 400.0))));
}

void fnCStr(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv, 0))
        return error(ctx, "Invalid use of Null");
    // An empty format string is passed, and the text comes from jetFormat.
    result(ctx, jetFormat(arg(argv, 0), QString()));
}

template <int Kind> // 0 CLng, 1 CInt, 2 CDbl, 3 CSng, 4 CCur, 5 CBool
void fnConvert(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv, 0))
        return error(ctx, "Invalid use of Null");
    bool ok = false;
    double v = numberArg(argv, 0, &ok);
    // When the value is not numeric, "true"/"yes" and "false"/"no" are accepted in any case after
    // trimming.
    if (!ok) {
        const QString s = textArg(argv, 0).trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes")) {
            v = 1;
            ok = true;
        } else if (s == QLatin1String("false") || s == QLatin1String("no")) {
            v = 0;
            ok = true;
        }
    }
    if (!ok)
        return error(ctx, "Type mismatch");
    switch (Kind) {
    case 0:
        // The range check is on the magnitude before rounding.
        if (std::fabs(v) > 2147483647.5)
            return error(ctx, "Overflow");
        return sqlite3_result_int64(ctx, qint64(roundHalfEven(v)));
    case 1:
        if (std::fabs(v) > 32767.5)
            return error(ctx, "Overflow");
        return sqlite3_result_int64(ctx, qint64(roundHalfEven(v)));
    case 2:
        return sqlite3_result_double(ctx, v);
    case 3:
        // Passing through float drops the value to single precision.
        return sqlite3_result_double(ctx, double(float(v)));
    case 4:
        // Rounds to 4 decimal places, as Jet's currency type keeps.
        return sqlite3_result_double(ctx, roundHalfEven(v, 4));
    default:
        // Any nonzero number is true (1). For text, only the words above are accepted.
        return sqlite3_result_int(ctx, v != 0 ? 1 : 0);
    }
}

// Int floors and Fix truncates, so Int(-2.5) is -3 and Fix(-2.5) is -2.
template <bool Floor> void fnIntFix(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv, 0))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const double v = numberArg(argv, 0, &ok);
    if (!ok)
        return error(ctx, "Type mismatch");
    const double r = Floor ? std::floor(v) : std::trunc(v);
    // An integer-typed input, or any result below 9e15 in magnitude, goes out as an integer.
    // Larger floating results stay doubles.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || std::fabs(r) < 9e15)
        sqlite3_result_int64(ctx, qint64(r));
    else
        sqlite3_result_double(ctx, r);
}

void fnSgn(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv, 0))
        return sqlite3_result_null(ctx);
    bool ok = false;
    // Non-numeric text reads as 0 and so gives 0, not an error.
    const double v = numberArg(argv, 0, &ok);
    sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

void fnFormat(sqlite3_context* ctx, int argc, Args argv) {
    // Without a format argument, an empty format is passed. A Null value comes back from jetFormat
    // as Null.
    result(ctx, jetFormat(arg(argv, 0), argc > 1 ? textArg(argv, 1) : QString()));
}

} // namespace

// Each name appears once per argument count. SQLite picks the entry whose count matches the call,
// so Nz(x) and Nz(x, y) both reach fnNz. Now and Date carry false for the deterministic flag
// because their value depends on the clock.
void registerJetFunctions(sqlite3* db) {
    static const JetFunction functions[] = {
        {"IIf", 3, fnIIf},
        {"Nz", 1, fnNz},
        {"Nz", 2, fnNz},
        {"JetIsNull", 1, fnIsNull},
        {"Now", 0, fnNow, false},
        {"Date", 0, fnDate, false},
        {"Year", 1, fnDatePart<0>},
        {"Month", 1, fnDatePart<1>},
        {"Day", 1, fnDatePart<2>},
        {"Hour", 1, fnDatePart<3>},
        {"Minute", 1, fnDatePart<4>},
        {"Second", 1, fnDatePart<5>},
        {"Weekday", 1, fnWeekday},
        {"Weekday", 2, fnWeekday},
        {"DateAdd", 3, fnDateAdd},
        {"DateDiff", 3, fnDateDiff},
        {"DateDiff", 4, fnDateDiff},
        {"DatePart", 2, fnDatePartJet},
        {"DatePart", 3, fnDatePartJet},
        {"DateSerial", 3, fnDateSerial},
        {"DateValue", 1, fnDateValue},
        {"CDate", 1, fnCDate},
        {"JetLeft", 2, fnLeftRight<false>},
        {"JetRight", 2, fnLeftRight<true>},
        {"Mid", 2, fnMid},
        {"Mid", 3, fnMid},
        {"Len", 1, fnLen},
        {"UCase", 1, fnCase<true>},
        {"LCase", 1, fnCase<false>},
        {"InStr", 3, fnInStr},
        {"InStr", 4, fnInStr},
        {"Space", 1, fnSpace},
        {"Val", 1, fnVal},
        {"CStr", 1, fnCStr},
        {"CLng", 1, fnConvert<0>},
        {"CInt", 1, fnConvert<1>},
        {"CDbl", 1, fnConvert<2>},
        {"CSng", 1, fnConvert<3>},
        {"CCur", 1, fnConvert<4>},
        {"CBool", 1, fnConvert<5>},
        {"Int", 1, fnIntFix<true>},
        {"Fix", 1, fnIntFix<false>},
        {"Sgn", 1, fnSgn},
        {"JetRound", 1, fnRound},
        {"JetRound", 2, fnRound},
        {"Format", 1, fnFormat},
        {"Format", 2, fnFormat},
    };
    // Runs before any function in this table is created on db.
    registerBoundedCalls(db);
    // Both lists share one loop. Each function gets no user data and no destructor.
    for (const std::span<const JetFunction> list : {std::span<const JetFunction>(functions), jetOperators()})
        for (const JetFunction& f : list)
            sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                       nullptr, f.fn, nullptr, nullptr, nullptr);
}

} // namespace lw::ado
