#pragma once

// Jet SQL that reaches the program from files and users (grid SQL, alert SQL), and the Jet
// expressions of column defaults and validation rules, turned into SQLite's dialect.
//
// The program's own SQL is written in SQLite's dialect and does not come through here.

#include "platform/ado/Types.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace lw::ado {

// What the translator knows of the database it translates for.
struct JetSchema {
    // The lower-case names of the Yes/No columns: a name that is not Yes/No everywhere is left out.
    QSet<QString> booleans;
    // The tables and the views whose columns hold only what they declare (not virtual tables,
    // not views that read a UNION, INTERSECT or EXCEPT), by lower-case name: for each of their
    // columns (lower case), whether it has SQLite's TEXT affinity, so that it holds no numbers.
    QHash<QString, QHash<QString, bool>> columns;
};

// Translates a Jet statement so that SQLite gives Jet's results: "text" literals become 'text',
// #...# date literals ISO text, Table!Field Table.Field; &, +, -, /, \, Mod, ^, Not, And and Or
// keep Jet's meaning and precedence (through the functions of JetOperators.h where SQLite's
// differ), True/Yes and False/No are -1 and 0, TOP n keeps the rows that tie with the n-th,
// DISTINCTROW over one table is dropped, the $ forms of the text functions refuse Null, and
// text compares and sorts without regard to case. Left(, Right( and IsNull( call the registered
// JetLeft, JetRight and JetIsNull (SQLite reserves the three words). A column whose lower-case
// name is in `schema.booleans` is a Yes/No column, stored 0/1: it is read as Jet's -1/0 except
// where the outer query shows it as it is. In a WHERE clause, a Like or Glob of a text column of
// `schema.columns` with a constant pattern that starts with characters of its own ('1000%')
// gets, beside it, the range of values it can match, so that SQLite searches the column's index
// for them as it does for its own Like (which the bounded one, CallBounds.h, stands in for).
// When `siteTime` is given, every "*EBAYTIME*" (exact case) first becomes that time, so
// "#*EBAYTIME*#" is a date literal; without it the placeholder stays and a date literal around
// it is an error, as the database reports for it.
// Throws lw::Error (err::kCommandError) for a malformed date literal or quote, a syntax error,
// and a Jet form that is not taken (naming it), so that none runs with another meaning. A
// statement that is no query is only cleared of its literals, for the read-only check to refuse.
QString translateJetSql(const QString& jetSql, const std::optional<QDateTime>& siteTime = std::nullopt,
                        const JetSchema& schema = {});

// What translateJetSql knows of `db`. Kept per database file until its schema changes.
JetSchema jetSchema(sqlite3* db);

// The ISO text of what stands between the # signs of a Jet date literal: US month/day/year
// (#12/10/2002 15:33:03#), ISO (#2002-12-10#), a month named or abbreviated with the day before
// or after it (#10 Dec 2002#, #15-Dec-2026#, #December 10, 2002#, #Dec-15-26#, #2026-Dec-15#),
// a time alone (on 1899-12-30), with AM/PM. Throws lw::Error for anything else or an impossible date.
QString jetDateLiteralToIso(const QString& inner);

// Refuses, with lw::Error, SQL that is not one statement that only reads: it is prepared on
// `db` and must be read-only by sqlite3_stmt_readonly and return columns (so ATTACH, which
// SQLite also calls read-only, is refused); a PRAGMA is refused wherever the statement carries
// one (EXPLAIN PRAGMA included), before it can take effect. Syntax errors come back as the
// database's error.
void requireReadOnly(sqlite3* db, const QString& sql);

// The tables (as the schema names them) that the SQLite statement `sql` reads, views read
// through to their tables. Throws lw::Error where `sql` does not prepare.
QStringList tablesRead(sqlite3* db, const QString& sql);

// SQL from a file or a user made ready to run: translated with the Yes/No columns of `db`, then
// checked by requireReadOnly.
QString readOnlyQuery(sqlite3* db, const QString& jetSql, const std::optional<QDateTime>& siteTime = std::nullopt);

// A column default written as a Jet expression ("WATCHING" with its quotes, 0, True, Null,
// #date#) as an SQLite DEFAULT expression, and back. Empty means no default. Throws lw::Error
// for an expression a stored default cannot hold.
QString jetDefaultToSql(const QString& jetDefault, DataTypeEnum type);
QString sqlDefaultToJet(const QString& sqlDefault, DataTypeEnum type);

// A Jet validation rule, written without its column ("a" Or "b", > 0, Between 1 And 5,
// Like "x%", Is Not Null), as an SQLite CHECK expression on `column`. Throws lw::Error for a
// rule it cannot read.
QString jetRuleToSql(const QString& jetRule, const QString& column);

// Jet's Format(expr, "#.00") (with `decimals` zeros) written with SQLite's built-ins only,
// for what is stored in the database: 0.5 gives ".50", -0.5 "-.50", Null stays Null.
QString formatDecimalsSql(const QString& expr, int decimals);

} // namespace lw::ado
