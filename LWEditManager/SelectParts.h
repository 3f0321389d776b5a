#pragma once

#include "platform/ado/SqlLexer.h"

#include <QString>
#include <vector>

namespace LWEditManager {

// One source of a SELECT's FROM clause: a table or database view by its name, or a subquery.
struct SelectSource {
    QString table; // the table or view it names, unquoted; empty for a subquery
    QString name;  // what the query calls it: its alias, or the table
    // A subquery: where its text stands in the SELECT (without its parentheses).
    qsizetype subqueryAt = -1;
    qsizetype subqueryLength = 0;
};

// Where a SELECT of its own stands in a SELECT's text: a subquery without its parentheses, or
// the body of a common table expression.
struct SqlSpan {
    qsizetype at = -1;
    qsizetype length = 0;
};

// A common table expression of the WITH clause a SELECT opens with.
struct SelectCte {
    QString name;
    SqlSpan definition; // name [(fields)] AS (body)
    SqlSpan body;
    bool columns = false; // a list names its fields: WITH a(x, y) AS (...)
};

// What the top level of a SELECT says of how its rows stand to the rows of its sources, read
// without the database. A subquery that filters (in WHERE, HAVING, a join's condition, the
// sort, or x IN (SELECT ...) and EXISTS (SELECT ...) anywhere) changes none of it.
struct SelectParts {
    bool select = false;     // a SELECT; nothing below holds for another text
    bool unites = false;     // UNION, INTERSECT or EXCEPT
    qsizetype unitedAt = -1; // where the SELECT it unites with the first begins
    // GROUP BY, HAVING, DISTINCT, DISTINCTROW over several sources, an aggregate, or a call of
    // a function that is not known to give one value a row.
    bool merges = false;
    // Where a field added after the select list goes: after its last token, so that a comment
    // that follows it never takes the field in.
    qsizetype listEnd = -1;
    std::vector<SelectSource> sources;
    // The WITH clause: its tables in the order they stand (each may read those before it, and
    // itself where it is RECURSIVE), and where the clause ends.
    std::vector<SelectCte> ctes;
    bool recursive = false;
    qsizetype withEnd = 0;
    // Subqueries among the fields that show what they read: (SELECT O.x FROM ...) AS y, also
    // inside a call, but not x IN (SELECT ...) nor EXISTS (SELECT ...), which show a yes or no.
    std::vector<SqlSpan> shownSubqueries;
    // The other subqueries, which filter or sort its rows (a join's condition, WHERE, HAVING,
    // ORDER BY, x IN (SELECT ...) and EXISTS (SELECT ...) among the fields).
    std::vector<SqlSpan> filterSubqueries;
};

// Reads `sql` as far as its top level, its WITH clause, its fields' subqueries and its FROM
// clause. Raises lw::Error for an unterminated quote.
SelectParts PartsOfSelect(const QString& sql, lw::ado::SqlDialect dialect);

// Whether a call of `name` with `arguments` arguments gives each row its own value: a scalar
// function of SQLite's or one the program registers (Min and Max with two or more arguments
// among them); false for every aggregate and for a name none of them knows.
bool IsScalarCall(const QString& name, int arguments);

} // namespace LWEditManager
