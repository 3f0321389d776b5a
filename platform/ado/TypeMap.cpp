/*
 * Converts values between what callers hand in and SQLite's storage form, and maps column types to
 * and from their declared text. The typed toStorage coerces and checks a value for one column and
 * throws lw::Error with a conversion or integrity number. The untyped toStorage handles parameters
 * and is also the fallback for types that have no case of their own. fromStorage turns a stored
 * value back into the field's type and leaves anything it cannot read as it was. Dates travel as
 * 'yyyy-MM-dd HH:mm:ss' text holding wall-clock fields in Qt::UTC spec, and serial numbers count
 * days from 30 December 1899.
 */
#include "platform/ado/TypeMap.h"

#include "platform/ado/Errors.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace lw::ado {
namespace {

// The source name that every error thrown from this file carries.
const QString kSource = QStringLiteral("ADODB.Field");

// A kDataConversion error; the value's text is cut to 60 characters so a long value cannot swell
// the message.
lw::Error conversionError(const QVariant& value, const QString& field, const char* expected) {
    return lw::Error(err::kDataConversion,
                     QStringLiteral("The value '%1' cannot be stored in field '%2': %3 is expected.")
                         .arg(value.toString().left(60), field, QLatin1String(expected)),
                     kSource);
}

// The number in `value` (a number, a boolean as VB reads it, or numeric text in C notation).
bool numberOf(const QVariant& value, double* out) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        *out = value.toBool() ? -1.0 : 0.0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
        *out = double(value.toLongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *out = value.toDouble();
        // NaN and infinities count as no number, so callers report a conversion error instead of
        // storing them.
        return std::isfinite(*out);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        *out = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(*out);
    }
    default:
        return false;
    }
}

// True only for the integer QMetaTypes, never for Bool. toStorage takes such values through
// toLongLong rather than double, which keeps all 64 bits for adBigInt; a double holds only 53.
bool isIntegral(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

// The stored form keeps the wall-clock fields whatever spec the caller's time is in, to the second.
QDateTime wallClock(const QDateTime& t) {
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()), Qt::UTC);
}

// Four decimals, halves to even as the decimal value is written (7.12345 is a half, although
// its binary value lies a little below).
double roundCurrency(double n) {
    // Example: 7.12345 scales to about 71234.5 and floor gives 71234, which is within 1e-6 of a
    // half. Because 71234 is even, the result is 7.1234. For 7.12355, 71235 is odd, so it rounds
    // up to 7.1236.
    const double scaled = n * 10000.0;
    const double low = std::floor(scaled);
    if (std::fabs(scaled - low - 0.5) < 1e-6)
        return (std::fmod(low, 2.0) == 0.0 ? low : low + 1.0) / 10000.0;
    // Not a half: nearbyint rounds to nearest under the default rounding mode.
    return std::nearbyint(scaled) / 10000.0;
}

// The text a non-text value becomes in a text column. Dates take the stored date form, booleans
// become True or False, and doubles keep 15 significant digits, so 0.1 reads as 0.1 without a
// binary tail.
QString textOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateText(value.toDateTime());
    case QMetaType::QDate:
        return dateText(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

} // namespace

// A Text size of 0 or less becomes LONGTEXT, a memo, and CHAR gets at least one character. A type
// with no case here yields an empty string.
QString declTypeFor(DataTypeEnum type, long size) {
    switch (type) {
    case adVarWChar:
        return size > 0 ? QStringLiteral("TEXT(%1)").arg(size) : QStringLiteral("LONGTEXT");
    case adWChar:
        return QStringLiteral("CHAR(%1)").arg(size > 0 ? size : 1);
    case adLongVarWChar:
        return QStringLiteral("LONGTEXT");
    case adInteger:
        return QStringLiteral("INT");
    case adSmallInt:
        return QStringLiteral("SMALLINT");
    case adUnsignedTinyInt:
        return QStringLiteral("TINYINT");
    case adBigInt:
        return QStringLiteral("BIGINT");
    case adSingle:
        return QStringLiteral("REAL");
    case adDouble:
        return QStringLiteral("DOUBLE");
    case adCurrency:
        return QStringLiteral("CURRENCY REAL");
    case adBoolean:
        return QStringLiteral("BOOLEAN");
    case adDate:
        return QStringLiteral("DATETIME");
    case adBinary:
    case adLongVarBinary:
        return QStringLiteral("BLOB");
    case adGUID:
        // Containing TEXT gives SQLite text affinity, while parseDeclType tests for GUID before
        // any TEXT rule.
        return QStringLiteral("GUID TEXT");
    default:
        return QString();
    }
}

ColumnType parseDeclType(const QString& decl) {
    // Captures the type name (letters, underscores, blanks) and the first number in parentheses; a
    // second number, as in DECIMAL(10,2), is accepted and dropped. Without a match, the whole
    // declaration is the name and the size is 0.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    const auto m = re.match(decl);
    if (decl.trimmed().isEmpty())
        return {};
    const QString name = (m.hasMatch() ? m.captured(1) : decl).trimmed().toUpper();
    const long size = m.hasMatch() ? m.captured(2).toLong() : 0;
    // The tests run in order, so the more specific names win. "CURRENCY REAL" stops here and never
    // reaches the REAL rule. SMALLINT, TINYINT and BIGINT are taken before the broad contains-INT
    // test.
    if (name.contains(QLatin1String("CURRENCY")) || name == QLatin1String("MONEY"))
        return {adCurrency, 0};
    if (name.contains(QLatin1String("GUID")))
        return {adGUID, 0};
    if (name == QLatin1String("BOOLEAN") || name == QLatin1String("BIT") || name == QLatin1String("YESNO") ||
        name == QLatin1String("LOGICAL"))
        return {adBoolean, 0};
    if (name.startsWith(QLatin1String("DATE")) || name == QLatin1String("TIMESTAMP") || name == QLatin1String("TIME"))
        return {adDate, 0};
    if (name == QLatin1String("SMALLINT") || name == QLatin1String("SHORT") || name == QLatin1String("INTEGER2"))
        return {adSmallInt, 0};
    if (name == QLatin1String("TINYINT") || name == QLatin1String("BYTE") || name == QLatin1String("INTEGER1"))
        return {adUnsignedTinyInt, 0};
    if (name == QLatin1String("BIGINT"))
        return {adBigInt, 0};
    if (name.contains(QLatin1String("INT")) || name == QLatin1String("LONG") || name == QLatin1String("COUNTER") ||
        name == QLatin1String("AUTOINCREMENT"))
        return {adInteger, 0};
    // TEXT, VARCHAR or NVARCHAR without a size is a memo; with a size they fall through to the
    // contains-TEXT/CHAR rule as adVarWChar. LONGTEXT contains TEXT, so it must be caught here
    // first.
    if (name == QLatin1String("LONGTEXT") || name == QLatin1String("MEMO") || name.contains(QLatin1String("CLOB")) ||
        ((name == QLatin1String("TEXT") || name == QLatin1String("VARCHAR") || name == QLatin1String("NVARCHAR")) &&
         size == 0))
        return {adLongVarWChar, 0};
    if (name == QLatin1String("CHAR") || name == QLatin1String("NCHAR") || name == QLatin1String("CHARACTER"))
        return {adWChar, size > 0 ? size : 1};
    // Catches sized or compound names such as VARCHAR(50) or NVARCHAR(20), keeping their size (0
    // when none is given).
    if (name.contains(QLatin1String("CHAR")) || name.contains(QLatin1String("TEXT")))
        return {adVarWChar, size};
    if (name == QLatin1String("REAL") || name == QLatin1String("SINGLE") || name == QLatin1String("FLOAT4"))
        return {adSingle, 0};
    // FLOAT4 was taken as Single above; other names with DOUB or FLOA, such as DOUBLE PRECISION or
    // FLOAT8, are Double.
    if (name.contains(QLatin1String("DOUB")) || name.contains(QLatin1String("FLOA")) ||
        name == QLatin1String("NUMBER") || name == QLatin1String("NUMERIC") || name == QLatin1String("DECIMAL"))
        return {adDouble, 0};
    if (name.contains(QLatin1String("BLOB")) || name.contains(QLatin1String("BINARY")))
        return {adLongVarBinary, 0};
    // A declaration that none of the rules names is adVariant, unlike an empty one, which is
    // adEmpty.
    return {adVariant, 0};
}

// Only exact names are matched after trimming and upper-casing, and no size is read, so "TEXT(50)"
// gives adEmpty. CHAR maps to adVarWChar here, not adWChar as in parseDeclType.
DataTypeEnum dataTypeFromName(const QString& name) {
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("TEXT") || n == QLatin1String("STRING") || n == QLatin1String("VARCHAR") ||
        n == QLatin1String("CHAR"))
        return adVarWChar;
    if (n == QLatin1String("MEMO") || n == QLatin1String("LONGTEXT"))
        return adLongVarWChar;
    if (n == QLatin1String("LONG") || n == QLatin1String("INTEGER") || n == QLatin1String("INT") ||
        n == QLatin1String("COUNTER") || n == QLatin1String("AUTOINCREMENT"))
        return adInteger;
    if (n == QLatin1String("SHORT") || n == QLatin1String("SMALLINT"))
        return adSmallInt;
    if (n == QLatin1String("BYTE") || n == QLatin1String("TINYINT"))
        return adUnsignedTinyInt;
    if (n == QLatin1String("SINGLE") || n == QLatin1String("REAL"))
        return adSingle;
    if (n == QLatin1String("DOUBLE") || n == QLatin1String("FLOAT") || n == QLatin1String("NUMBER"))
        return adDouble;
    if (n == QLatin1String("CURRENCY") || n == QLatin1String("MONEY"))
        return adCurrency;
    if (n == QLatin1String("DATETIME") || n == QLatin1String("DATE") || n == QLatin1String("TIME"))
        return adDate;
    if (n == QLatin1String("YESNO") || n == QLatin1String("BIT") || n == QLatin1String("BOOLEAN") ||
        n == QLatin1String("LOGICAL"))
        return adBoolean;
    if (n == QLatin1String("BINARY") || n == QLatin1String("LONGBINARY"))
        return adLongVarBinary;
    return adEmpty;
}

bool isTextType(DataTypeEnum t) { return t == adVarWChar || t == adWChar || t == adLongVarWChar; }

bool isIntegerType(DataTypeEnum t) {
    return t == adSmallInt || t == adInteger || t == adUnsignedTinyInt || t == adBigInt;
}

// The BigInt bounds lie just inside qint64's range of about ±9.22e18, so a double that passes the
// check converts to qlonglong without overflow. Any type without its own case gets the 32-bit
// range.
WholeRange wholeRange(DataTypeEnum type) {
    switch (type) {
    case adSmallInt:
        return {-32768, 32767};
    case adUnsignedTinyInt:
        return {0, 255};
    case adBigInt:
        return {-9.2e18, 9.2e18};
    default:
        return {double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max())};
    }
}

// Each surrogate pair counts as one character: "a😀" is three UTF-16 units and counts 2. A lone
// surrogate counts as one.
qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return count;
}

bool isNumericType(DataTypeEnum t) { return isIntegerType(t) || t == adSingle || t == adDouble || t == adCurrency; }

namespace {

const QDateTime& dayZero() {
    // Kept in Qt::UTC spec, so addSecs and secsTo work on plain seconds with no zone offsets.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return zero;
}

} // namespace

// Rounded to the nearest second. 1.5 gives 129600 seconds, 31 December 1899 12:00; -1.25 gives 28
// December 1899 18:00.
QDateTime dateFromSerial(double days) { return dayZero().addSecs(qint64(std::llround(days * 86400.0))); }

// Whole seconds over 86400. secsTo compares instants, so a t in a spec other than UTC adds its
// offset to the result.
double serialFromDate(const QDateTime& t) { return double(dayZero().secsTo(t)) / 86400.0; }

// An invalid time gives an empty string.
QString dateText(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDateTime parseDateText(const QString& text) {
    // A four-digit year with a time after 'T' or a blank; seconds are optional, and a fraction is
    // matched but dropped.
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[T ](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?\\s*$"));
    static const QRegularExpression us(QStringLiteral(
        "^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Groups that did not match give empty text, which toInt reads as 0, so a date alone is
    // midnight.
    if (auto m = iso.match(text); m.hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
        h = m.captured(4).toInt();
        mi = m.captured(5).toInt();
        s = m.captured(6).toInt();
    } else if (auto u = us.match(text); u.hasMatch()) {
        mo = u.captured(1).toInt();
        d = u.captured(2).toInt();
        y = u.captured(3).toInt();
        // Two-digit years pivot at 30: 29 becomes 2029, 30 becomes 1930. A three-digit year is
        // kept as written.
        if (u.captured(3).size() <= 2)
            y += y < 30 ? 2000 : 1900;
        h = u.captured(4).toInt();
        mi = u.captured(5).toInt();
        s = u.captured(6).toInt();
        const QString ampm = u.captured(7).toUpper();
        if (!ampm.isEmpty()) {
            // With AM or PM the hour must be 1 to 12. 3 PM becomes 15, 12 PM stays 12, and 12 AM
            // becomes 0.
            if (h < 1 || h > 12)
                return {};
            if (ampm == QLatin1String("PM") && h != 12)
                h += 12;
            if (ampm == QLatin1String("AM") && h == 12)
                h = 0;
        }
    } else {
        return {};
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    // QDate and QTime reject month 13, 31 April or hour 25; callers treat the invalid result as
    // "not a date".
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QVariant toStorage(const QVariant& value, DataTypeEnum type, long size, const QString& field) {
    // A null or invalid value is stored as null for every type, without any check.
    if (value.isNull() || !value.isValid())
        return QVariant();
    if (isTextType(type)) {
        QString s = textOf(value);
        const qsizetype length = characterCount(s);
        // The size limit counts code points, and it applies only to sized Text and fixed text,
        // never to Memo or a size of 0.
        if (size > 0 && type != adLongVarWChar && length > size)
            throw lw::Error(err::kIntegrityViolation,
                            QStringLiteral("The field '%1' is too small to accept the amount of data you "
                                           "attempted to add (%2 characters, at most %3).")
                                .arg(field)
                                .arg(length)
                                .arg(size),
                            kSource);
        // Fixed text is padded with blanks up to its size: "ab" in CHAR(5) becomes "ab   ".
        if (type == adWChar && length < size)
            s += QString(size - length, QLatin1Char(' '));
        return s;
    }
    if (isIntegerType(type)) {
        double n = 0;
        if (isIntegral(value)) {
            const qlonglong i = value.toLongLong();
            n = double(i);
        } else if (!numberOf(value, &n)) {
            throw conversionError(value, field, "a whole number");
        }
        // Fractions round to nearest, halves to even under the default mode, so 2.5 stores 2 and
        // "12.7" stores 13. The range check follows, so 256 or -1 into a Byte throws.
        n = std::nearbyint(n);
        const auto [lo, hi] = wholeRange(type);
        if (n < lo || n > hi)
            throw conversionError(value, field, "a number in the field's range");
        // An integral BigInt returns its exact value, because the double above loses low bits
        // beyond 2^53.
        if (type == adBigInt && isIntegral(value))
            return value.toLongLong();
        return qlonglong(n);
    }
    switch (type) {
    case adSingle:
    case adDouble:
    case adCurrency: {
        double n = 0;
        // Text must be numeric in C notation, so "abc" throws. Single is stored as a double
        // without narrowing to float.
        if (!numberOf(value, &n))
            throw conversionError(value, field, "a number");
        if (type == adCurrency)
            n = roundCurrency(n);
        return n;
    }
    case adBoolean: {
        // Only QString values are tested for words, case-insensitively. A QByteArray "true" goes
        // to numberOf, which fails, so it throws.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("on"))
                return qlonglong(1);
            if (s == QLatin1String("false") || s == QLatin1String("no") || s == QLatin1String("off"))
                return qlonglong(0);
        }
        double n = 0;
        if (!numberOf(value, &n))
            throw conversionError(value, field, "True or False");
        // Any nonzero number is true, so -1 (VB's True) and 2 both store 1.
        return qlonglong(n != 0 ? 1 : 0);
    }
    case adDate: {
        // A type other than the four handled here leaves t invalid, and the check below throws.
        QDateTime t;
        if (value.typeId() == QMetaType::QDateTime)
            t = wallClock(value.toDateTime());
        else if (value.typeId() == QMetaType::QDate)
            t = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
        else if (value.typeId() == QMetaType::QString)
            t = parseDateText(value.toString());
        else if (double n = 0; numberOf(value, &n))
            t = dateFromSerial(n);
        if (!t.isValid())
            throw conversionError(value, field, "a date");
        return dateText(t);
    }
    case adBinary:
    case adLongVarBinary:
        // A byte array is stored as it is; anything else becomes the UTF-8 bytes of its text.
        return value.typeId() == QMetaType::QByteArray ? value : QVariant(value.toString().toUtf8());
    default:
        // adVariant, adGUID and any other type are stored in untyped form, unchecked.
        return toStorage(value);
    }
}

QVariant toStorage(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QVariant();
    // Bool has its own case, so it stores 0 or 1 rather than "true". Integer kinds become
    // qlonglong, and any other kind becomes its toString text.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateText(wallClock(value.toDateTime()));
    case QMetaType::QDate:
        return dateText(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QString:
        return value;
    default:
        if (isIntegral(value))
            return value.toLongLong();
        return value.toString();
    }
}

QVariant fromStorage(const QVariant& raw, DataTypeEnum type) {
    if (raw.isNull() || !raw.isValid())
        return QVariant();
    // Numeric means raw is a qlonglong or a double.
    const bool numeric = raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Double;
    switch (type) {
    case adBoolean:
        if (numeric)
            return raw.toDouble() != 0;
        if (raw.typeId() == QMetaType::QString) {
            const QString s = raw.toString().trimmed().toLower();
            // "-1" and "1" read as true and "0" as false. Text not listed, such as "on" or
            // "maybe", is returned unchanged.
            if (s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("-1") ||
                s == QLatin1String("1"))
                return true;
            if (s == QLatin1String("false") || s == QLatin1String("no") || s == QLatin1String("0"))
                return false;
        }
        return raw;
    case adSmallInt:
    case adInteger:
    case adUnsignedTinyInt:
        // A qlonglong inside int's range becomes int; one outside it stays qlonglong. BigInt has
        // no case here and goes to the default.
        if (raw.typeId() == QMetaType::LongLong) {
            const qlonglong v = raw.toLongLong();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return int(v);
        }
        // A fraction another writer stored stays as it is: rounded, it would read as another
        // value (5.5 as 6), a record's key among them.
        if (raw.typeId() == QMetaType::Double && raw.toDouble() == std::nearbyint(raw.toDouble()) &&
            std::abs(raw.toDouble()) <= double(std::numeric_limits<int>::max()))
            return int(raw.toDouble());
        return raw;
    case adSingle:
    case adDouble:
    case adCurrency:
        // Numbers come back as double; text stays text.
        return numeric ? QVariant(raw.toDouble()) : raw;
    case adDate:
        // Date text that cannot be parsed is returned as text; numbers read as serial days.
        if (raw.typeId() == QMetaType::QString) {
            const QDateTime t = parseDateText(raw.toString());
            return t.isValid() ? QVariant(t) : raw;
        }
        if (numeric)
            return dateFromSerial(raw.toDouble());
        return raw;
    case adVarWChar:
    case adWChar:
    case adLongVarWChar:
        if (raw.typeId() == QMetaType::QString)
            return raw;
        // Doubles use 15 significant digits, as when written; other kinds go through
        // QVariant::toString.
        if (raw.typeId() == QMetaType::Double)
            return QString::number(raw.toDouble(), 'g', 15);
        return raw.toString();
    default:
        // BigInt, binary, GUID and other types return the stored value unchanged.
        return raw;
    }
}

} // namespace lw::ado
