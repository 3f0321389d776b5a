#include "platform/ado/JetOperators.h"

#include "platform/ado/JetFormat.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

#include <QDateTime>

#include <cmath>
#include <limits>

namespace lw::ado {

namespace {

// One operand as Jet sees it: stored dates are ISO text, so text of exactly that shape is a date.
struct Operand {
    enum Kind { Null, Integer, Real, Text, Date } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
    QDateTime date;
};

bool digitsAt(const QString& s, int from, int count) {
    for (int i = from; i < from + count; ++i)
        if (!s[i].isDigit())
            return false;
    return true;
}

// 'YYYY-MM-DD HH:MM:SS', the one form dates are stored in.
QDateTime storedDate(const QString& s) {
    if (s.size() != 19 || s[4] != u'-' || s[7] != u'-' || s[10] != u' ' || s[13] != u':' || s[16] != u':' ||
        !digitsAt(s, 0, 4) || !digitsAt(s, 5, 2) || !digitsAt(s, 8, 2) || !digitsAt(s, 11, 2) || !digitsAt(s, 14, 2) ||
        !digitsAt(s, 17, 2))
        return {};
    return parseDateText(s);
}

Operand read(sqlite3_value* v) {
    Operand o;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return o;
    case SQLITE_INTEGER:
        o.kind = Operand::Integer;
        o.integer = sqlite3_value_int64(v);
        return o;
    case SQLITE_FLOAT:
        o.kind = Operand::Real;
        o.real = sqlite3_value_double(v);
        return o;
    default:
        o.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        o.date = storedDate(o.text);
        o.kind = o.date.isValid() ? Operand::Date : Operand::Text;
        return o;
    }
}

// The number in `o` (numeric text read as Jet reads it, a date as its day count); false for
// text that holds none.
bool number(const Operand& o, Operand* out) {
    switch (o.kind) {
    case Operand::Integer:
    case Operand::Real:
        *out = o;
        return true;
    case Operand::Date:
        out->kind = Operand::Real;
        out->real = serialFromDate(o.date);
        return true;
    case Operand::Text: {
        const QString t = o.text.trimmed();
        bool ok = false;
        if (const qint64 i = t.toLongLong(&ok); ok) {
            out->kind = Operand::Integer;
            out->integer = i;
            return true;
        }
        const double d = t.toDouble(&ok);
        out->kind = Operand::Real;
        out->real = d;
        return ok && std::isfinite(d);
    }
    default:
        return false;
    }
}

double realOf(const Operand& n) { return n.kind == Operand::Integer ? double(n.integer) : n.real; }

void mismatch(sqlite3_context* ctx, const Operand& o) {
    const QByteArray message = QStringLiteral("Type mismatch: '%1' is not a number").arg(o.text.left(40)).toUtf8();
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
}

// Reads both operands as numbers; false (with the error set) when one is not.
bool numbers(sqlite3_context* ctx, const Operand& a, const Operand& b, Operand* na, Operand* nb) {
    if (!number(a, na)) {
        mismatch(ctx, a);
        return false;
    }
    if (!number(b, nb)) {
        mismatch(ctx, b);
        return false;
    }
    return true;
}

void resultDate(sqlite3_context* ctx, const QDateTime& t) {
    const QByteArray utf8 = dateText(t).toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Whole numbers stay whole unless the result leaves the 64-bit range.
template <typename IntOp, typename RealOp>
void arithmetic(sqlite3_context* ctx, const Operand& a, const Operand& b, IntOp intOp, RealOp realOp) {
    if (a.kind == Operand::Integer && b.kind == Operand::Integer) {
        qint64 r = 0;
        if (!intOp(a.integer, b.integer, &r))
            return sqlite3_result_int64(ctx, r);
    }
    sqlite3_result_double(ctx, realOp(realOf(a), realOf(b)));
}

bool isNull(sqlite3_value** argv, int argc) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

void fnAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv, 2))
        return sqlite3_result_null(ctx);
    const Operand a = read(argv[0]), b = read(argv[1]);
    if (a.kind == Operand::Text && b.kind == Operand::Text)
        return resultText(ctx, a.text + b.text);
    Operand na, nb;
    if (!numbers(ctx, a, b, &na, &nb))
        return;
    if (a.kind == Operand::Date || b.kind == Operand::Date)
        return resultDate(ctx, dateFromSerial(realOf(na) + realOf(nb)));
    arithmetic(
        ctx, na, nb, [](qint64 x, qint64 y, qint64* r) { return __builtin_add_overflow(x, y, r); },
        [](double x, double y) { return x + y; });
}

void fnSub(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv, 2))
        return sqlite3_result_null(ctx);
    const Operand a = read(argv[0]), b = read(argv[1]);
    if (a.kind == Operand::Date && b.kind == Operand::Date)
        return sqlite3_result_double(ctx, double(b.date.secsTo(a.date)) / 86400.0);
    Operand na, nb;
    if (!numbers(ctx, a, b, &na, &nb))
        return;
    if (a.kind == Operand::Date || b.kind == Operand::Date)
        return resultDate(ctx, dateFromSerial(realOf(na) - realOf(nb)));
    arithmetic(
        ctx, na, nb, [](qint64 x, qint64 y, qint64* r) { return __builtin_sub_overflow(x, y, r); },
        [](double x, double y) { return x - y; });
}

void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv, 2))
        return sqlite3_result_null(ctx);
    Operand na, nb;
    if (!numbers(ctx, read(argv[0]), read(argv[1]), &na, &nb))
        return;
    if (realOf(nb) == 0)
        return sqlite3_result_error(ctx, "Division by zero", -1);
    sqlite3_result_double(ctx, realOf(na) / realOf(nb));
}

// Jet rounds the operands of \, Mod, Not, And and Or to whole numbers, halves to even.
bool whole(sqlite3_context* ctx, sqlite3_value* v, qint64* out) {
    Operand n;
    const Operand o = read(v);
    if (!number(o, &n)) {
        mismatch(ctx, o);
        return false;
    }
    if (n.kind == Operand::Integer) {
        *out = n.integer;
        return true;
    }
    const double r = std::nearbyint(n.real);
    if (!(std::fabs(r) < 9.2e18)) {
        sqlite3_result_error(ctx, "Overflow", -1);
        return false;
    }
    *out = qint64(r);
    return true;
}

template <bool Remainder> void fnIntDivMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv, 2))
        return sqlite3_result_null(ctx);
    qint64 a = 0, b = 0;
    if (!whole(ctx, argv[0], &a) || !whole(ctx, argv[1], &b))
        return;
    if (b == 0)
        return sqlite3_result_error(ctx, "Division by zero", -1);
    if (b == -1) // the one quotient that can leave the range
        return sqlite3_result_int64(ctx, Remainder ? 0 : (a == std::numeric_limits<qint64>::min() ? a : -a));
    sqlite3_result_int64(ctx, Remainder ? a % b : a / b);
}

void fnPow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv, 2))
        return sqlite3_result_null(ctx);
    Operand na, nb;
    if (!numbers(ctx, read(argv[0]), read(argv[1]), &na, &nb))
        return;
    const double r = std::pow(realOf(na), realOf(nb));
    if (!std::isfinite(r))
        return sqlite3_result_error(ctx, "Invalid procedure call: no power of these operands", -1);
    sqlite3_result_double(ctx, r);
}

QString textOf(const Operand& o) {
    switch (o.kind) {
    case Operand::Null:
        return QString();
    case Operand::Integer:
        return QString::number(o.integer);
    case Operand::Real:
        return jetFormat(o.real, QString()).toString();
    default:
        return o.text;
    }
}

void fnConcat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const Operand a = read(argv[0]), b = read(argv[1]);
    if (a.kind == Operand::Null && b.kind == Operand::Null)
        return sqlite3_result_null(ctx);
    resultText(ctx, textOf(a) + textOf(b));
}

void fnNot(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv, 1))
        return sqlite3_result_null(ctx);
    qint64 a = 0;
    if (whole(ctx, argv[0], &a))
        sqlite3_result_int64(ctx, ~a);
}

// Beside Null, an operand decides alone where it is False for And (Null And 0 is 0) and True
// for Or: any number but 0 is True, so Null Or 1 is 1 and Null Or -1 is -1. Null otherwise.
template <bool Or> void fnAndOr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const bool nullA = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    const bool nullB = sqlite3_value_type(argv[1]) == SQLITE_NULL;
    qint64 a = 0, b = 0;
    if ((!nullA && !whole(ctx, argv[0], &a)) || (!nullB && !whole(ctx, argv[1], &b)))
        return;
    if (nullA || nullB) {
        const qint64 other = nullA ? b : a;
        if (!(nullA && nullB) && (Or ? other != 0 : other == 0))
            return sqlite3_result_int64(ctx, other);
        return sqlite3_result_null(ctx);
    }
    sqlite3_result_int64(ctx, Or ? (a | b) : (a & b));
}

void fnNotNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv, 1))
        return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    sqlite3_result_value(ctx, argv[0]);
}

} // namespace

std::span<const JetFunction> jetOperators() {
    static const JetFunction operators[] = {
        {"JetAdd", 2, fnAdd},
        {"JetSub", 2, fnSub},
        {"JetDiv", 2, fnDiv},
        {"JetIntDiv", 2, fnIntDivMod<false>},
        {"JetMod", 2, fnIntDivMod<true>},
        {"JetPow", 2, fnPow},
        {"JetConcat", 2, fnConcat},
        {"JetNot", 1, fnNot},
        {"JetAnd", 2, fnAndOr<false>},
        {"JetOr", 2, fnAndOr<true>},
        {"JetNotNull", 1, fnNotNull},
    };
    return operators;
}

} // namespace lw::ado
