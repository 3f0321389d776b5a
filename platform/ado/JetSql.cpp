#include "platform/ado/JetSql.h"

#include "platform/ado/Errors.h"
#include "platform/ado/JetTranslate.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

#include <memory>

#include <QLocale>
#include <QStringList>
#include <QRegularExpression>

namespace lw::ado {

namespace {

[[noreturn]] void fail(const QString& description) {
    throw lw::Error(err::kCommandError, description, QStringLiteral("ADODB.Command"));
}

[[noreturn]] void badDate(const QString& inner) {
    fail(QStringLiteral("Syntax error in date in query expression '#%1#'.").arg(inner));
}

// A month by its English name or its three-letter abbreviation ("Sept" too); 0 for anything else.
int monthFromName(const QString& name) {
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    const QString n = name.toLower();
    for (int i = 0; i < 12; ++i) {
        const QLatin1String full(names[i]);
        if (n == full || n == full.left(3) || (i == 8 && n == QLatin1String("sept")))
            return i + 1;
    }
    return 0;
}

int fullYear(const QString& digits) {
    const int y = digits.toInt();
    if (digits.size() > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y; // Jet's window for two-digit years
}

// Reads "h:mm[:ss] [AM|PM]" (or nothing) into `time`; false when it is something else.
bool readTime(const QString& text, QTime* time) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *time = QTime(0, 0, 0);
        return true;
    }
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*([AaPp][Mm]?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(4).isEmpty()))
        return false;
    int h = m.captured(1).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return false;
        h = (h % 12) + (ampm.startsWith(QLatin1Char('P')) ? 12 : 0);
    }
    *time = QTime(h, m.captured(2).toInt(), m.captured(3).toInt());
    return time->isValid();
}

QString literalToSql(const SqlToken& t) {
    switch (t.kind) {
    case SqlToken::String:
        return quoteSqlString(t.text);
    case SqlToken::DateLiteral:
        return quoteSqlString(jetDateLiteralToIso(t.text));
    case SqlToken::Identifier:
        return quoteIdentifier(t.text);
    default:
        return t.raw;
    }
}

QString joinTokens(const QList<SqlToken>& tokens, qsizetype from, qsizetype to) {
    QString out;
    for (qsizetype i = from; i < to; ++i) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += literalToSql(tokens[i]);
    }
    return out;
}

bool startsComparison(const SqlToken& t) {
    static const char* const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    for (const char* op : ops)
        if (t.isPunct(op))
            return true;
    return false;
}

// One operand of a rule: a comparison, Like, Between, In or Is that lacks its column, a
// group in parentheses, or a value the column must equal.
QString ruleTerm(const QList<SqlToken>& t, const QString& column);

QString ruleExpression(const QList<SqlToken>& t, const QString& column) {
    QString out;
    qsizetype termStart = 0;
    int depth = 0;
    bool inBetween = false;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        const bool end = i == t.size();
        if (!end) {
            if (t[i].isPunct("("))
                ++depth;
            else if (t[i].isPunct(")"))
                --depth;
            if (t[i].isWord("Between"))
                inBetween = true;
        }
        const bool connector = !end && depth == 0 && (t[i].isWord("Or") || t[i].isWord("And"));
        if (connector && t[i].isWord("And") && inBetween) {
            inBetween = false; // the And of Between x And y
            continue;
        }
        if (end || connector) {
            if (i == termStart)
                fail(QStringLiteral("The validation rule of '%1' is incomplete.").arg(column));
            out += ruleTerm(t.mid(termStart, i - termStart), column);
            if (connector)
                out += QLatin1Char(' ') + t[i].text.toUpper() + QLatin1Char(' ');
            termStart = i + 1;
        }
    }
    return out;
}

QString ruleTerm(const QList<SqlToken>& t, const QString& column) {
    const QString col = quoteIdentifier(column);
    const SqlToken& first = t.first();
    if (first.isPunct("(") && t.last().isPunct(")"))
        return QLatin1Char('(') + ruleExpression(t.mid(1, t.size() - 2), column) + QLatin1Char(')');
    if (startsComparison(first) || first.isWord("Like") || first.isWord("Between") || first.isWord("In") ||
        first.isWord("Is"))
        return col + QLatin1Char(' ') + joinTokens(t, 0, t.size());
    if (first.isWord("Not") && t.size() > 1 && (t[1].isWord("Like") || t[1].isWord("Between") || t[1].isWord("In")))
        return col + QLatin1Char(' ') + joinTokens(t, 0, t.size());
    if (first.isWord("Not"))
        return QStringLiteral("NOT (") + ruleTerm(t.mid(1), column) + QLatin1Char(')');
    return col + QStringLiteral(" = ") + joinTokens(t, 0, t.size());
}

} // namespace

QString jetDateLiteralToIso(const QString& inner) {
    const QString s = inner.trimmed();
    if (const QDateTime t = parseDateText(s); t.isValid())
        return dateText(t);
    // The day before or after the month's name, or the year first; '-', '/', blanks and a comma
    // between them, a point after an abbreviation.
    static const QRegularExpression dayMonth(
        QStringLiteral("^(\\d{1,2})[-/ ]+([A-Za-z]+)\\.?(?:[-/ ]+|\\s*,\\s*)(\\d{4}|\\d{2})(?:\\s+(.*))?$"));
    static const QRegularExpression monthDay(
        QStringLiteral("^([A-Za-z]+)\\.?[-/ ]+(\\d{1,2})(?:[-/ ]+|\\s*,\\s*)(\\d{4}|\\d{2})(?:\\s+(.*))?$"));
    static const QRegularExpression yearMonthDay(
        QStringLiteral("^(\\d{4})[-/ ]+([A-Za-z]+)\\.?[-/ ]+(\\d{1,2})(?:\\s+(.*))?$"));
    int y = 0, mo = 0, d = 0;
    QRegularExpressionMatch m;
    if ((m = dayMonth.match(s)).hasMatch()) {
        d = m.captured(1).toInt();
        mo = monthFromName(m.captured(2));
        y = fullYear(m.captured(3));
    } else if ((m = monthDay.match(s)).hasMatch()) {
        mo = monthFromName(m.captured(1));
        d = m.captured(2).toInt();
        y = fullYear(m.captured(3));
    } else if ((m = yearMonthDay.match(s)).hasMatch()) {
        y = m.captured(1).toInt();
        mo = monthFromName(m.captured(2));
        d = m.captured(3).toInt();
    } else {
        QTime time;
        if (!s.contains(QLatin1Char(':')) || !readTime(s, &time))
            badDate(inner);
        return dateText(QDateTime(QDate(1899, 12, 30), time, Qt::UTC)); // Jet's day zero
    }
    const QDate date(y, mo, d);
    QTime time;
    if (!date.isValid() || !readTime(m.captured(4), &time))
        badDate(inner);
    return dateText(QDateTime(date, time, Qt::UTC));
}

QString translateJetSql(const QString& jetSql, const std::optional<QDateTime>& siteTime, const JetSchema& schema) {
    QString source = jetSql;
    if (siteTime)
        source.replace(QLatin1String("*EBAYTIME*"), dateText(*siteTime));
    const QList<SqlToken> tokens = tokenizeSql(source, SqlDialect::Jet);
    const QList<SqlToken> significant = significantTokens(tokens);
    if (!significant.isEmpty() && (significant.first().isWord("Transform") || significant.first().isWord("Parameters")))
        fail(QStringLiteral("The query uses %1: this form of Jet SQL is not taken here.").arg(significant.first().raw));
    if (const QString query = jet::Parser(significant, schema).translate(); !query.isEmpty())
        return query;
    // No query: only its literals are made SQLite's, and the read-only check refuses it.
    QString out;
    for (const SqlToken& t : tokens)
        out += t.kind == SqlToken::String || t.kind == SqlToken::DateLiteral ? literalToSql(t) : t.raw;
    return out;
}

namespace {

// What the statements prepared on one connection read, and whether one carried a PRAGMA:
// SQLite asks the authorizer while it prepares, before a PRAGMA takes effect (EXPLAIN
// PRAGMA applies some of them as it is prepared), and names the tables a view reads.
struct PrepareWatch {
    bool pragma = false;
    QString pragmaTable; // a PRAGMA read as a table (pragma_optimize(...)), as SQLite names it
    QStringList tables;

    static int authorize(void* self, int action, const char* arg1, const char*, const char*, const char*) {
        auto* watch = static_cast<PrepareWatch*>(self);
        if (action == SQLITE_PRAGMA) {
            watch->pragma = true;
            return SQLITE_DENY;
        }
        if (action == SQLITE_READ && arg1) {
            const QString table = QString::fromUtf8(arg1);
            // Such a table runs its PRAGMA as it is read, with no PRAGMA statement for the
            // check above to see; some of them write (optimize runs ANALYZE).
            if (table.startsWith(QLatin1String("pragma_"), Qt::CaseInsensitive)) {
                watch->pragmaTable = table;
                return SQLITE_DENY;
            }
            if (!watch->tables.contains(table, Qt::CaseInsensitive))
                watch->tables << table;
        }
        return SQLITE_OK;
    }
};

// Prepares `sql` on `db` under a PrepareWatch; the connection's authorizer is off again after.
std::unique_ptr<Statement> watchedPrepare(sqlite3* db, const QString& sql, PrepareWatch& watch) {
    sqlite3_set_authorizer(db, &PrepareWatch::authorize, &watch);
    try {
        auto statement = std::make_unique<Statement>(db, sql, QStringLiteral("ADODB.Command"));
        sqlite3_set_authorizer(db, nullptr, nullptr);
        return statement;
    } catch (...) {
        sqlite3_set_authorizer(db, nullptr, nullptr);
        throw;
    }
}

const QString kNoPragma = QStringLiteral("A PRAGMA statement cannot be run here: only a query that reads records can.");

// Refuses what the authorizer saw of a PRAGMA, in either form.
void refusePragma(const PrepareWatch& watch) {
    if (!watch.pragmaTable.isEmpty())
        fail(QStringLiteral("The query reads %1, a PRAGMA in the form of a table: it cannot be run here, only a "
                            "query that reads records can.")
                 .arg(watch.pragmaTable));
    if (watch.pragma)
        fail(kNoPragma);
}

} // namespace

void requireReadOnly(sqlite3* db, const QString& sql) {
    // A PRAGMA can change how the connection locks the file (locking_mode) or write on its own
    // (optimize), yet SQLite reports several of them read-only; wherever a statement carries
    // one (EXPLAIN PRAGMA too), the authorizer refuses it before it takes effect.
    PrepareWatch watch;
    std::unique_ptr<Statement> statement;
    try {
        // Statement refuses a second statement after the first.
        statement = watchedPrepare(db, sql, watch);
    } catch (const lw::Error&) {
        refusePragma(watch);
        throw;
    }
    refusePragma(watch);
    if (!statement->readOnly() || statement->columnCount() == 0)
        fail(QStringLiteral("Only a query that reads records can be run here."));
}

QStringList tablesRead(sqlite3* db, const QString& sql) {
    PrepareWatch watch;
    watchedPrepare(db, sql, watch);
    return watch.tables;
}

QString readOnlyQuery(sqlite3* db, const QString& jetSql, const std::optional<QDateTime>& siteTime) {
    const QString sql = translateJetSql(jetSql, siteTime, jetSchema(db));
    requireReadOnly(db, sql);
    return sql;
}

QString jetDefaultToSql(const QString& jetDefault, DataTypeEnum type) {
    const QList<SqlToken> t = significantTokens(tokenizeSql(jetDefault, SqlDialect::Jet));
    if (t.isEmpty())
        return QString();
    auto refuse = [&]() -> QString { fail(QStringLiteral("The default value %1 cannot be stored.").arg(jetDefault)); };
    if (t.size() == 1) {
        const SqlToken& v = t.first();
        if (v.kind == SqlToken::String || v.kind == SqlToken::DateLiteral)
            return literalToSql(v);
        if (v.kind == SqlToken::Number)
            return v.text;
        if (v.isWord("True") || v.isWord("Yes") || v.isWord("On"))
            return QStringLiteral("1");
        if (v.isWord("False") || v.isWord("No") || v.isWord("Off"))
            return QStringLiteral("0");
        if (v.isWord("Null"))
            return QStringLiteral("NULL");
        if (v.kind == SqlToken::Word && isTextType(type)) // Jet stores a bare word as text
            return quoteSqlString(v.text);
    }
    if (t.size() == 2 && (t[0].isPunct("-") || t[0].isPunct("+")) && t[1].kind == SqlToken::Number)
        return t[0].text + t[1].text;
    return refuse();
}

QString sqlDefaultToJet(const QString& sqlDefault, DataTypeEnum type) {
    const QList<SqlToken> t = significantTokens(tokenizeSql(sqlDefault, SqlDialect::SQLite));
    if (t.isEmpty())
        return QString();
    if (t.size() == 1 && t[0].kind == SqlToken::String) {
        if (type == adDate)
            return QLatin1Char('#') + t[0].text + QLatin1Char('#');
        QString text = t[0].text;
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    if (t.size() == 1 && t[0].isWord("NULL"))
        return QStringLiteral("Null");
    if (type == adBoolean && t.size() == 1 && t[0].kind == SqlToken::Number)
        return t[0].text.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (type == adBoolean && t.size() == 1 && (t[0].isWord("TRUE") || t[0].isWord("FALSE")))
        return t[0].isWord("TRUE") ? QStringLiteral("True") : QStringLiteral("False");
    QString out;
    for (const SqlToken& token : t)
        out += token.raw;
    return out;
}

QString jetRuleToSql(const QString& jetRule, const QString& column) {
    const QList<SqlToken> t = significantTokens(tokenizeSql(jetRule, SqlDialect::Jet));
    if (t.isEmpty())
        return QString();
    return ruleExpression(t, column);
}

QString formatDecimalsSql(const QString& expr, int decimals) {
    const QString x = QLatin1Char('(') + expr + QLatin1Char(')');
    const QString pattern = quoteSqlString(QStringLiteral("%.%1f").arg(decimals));
    // printf gives "0.50"; Jet's "#" shows no digit before the point, so the zero goes.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %1 < 0 THEN '-' || "
                          "ltrim(printf(%2, -%1), '0') ELSE ltrim(printf(%2, %1), '0') END")
        .arg(x, pattern);
}

} // namespace lw::ado
