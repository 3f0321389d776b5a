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

// What the top level of a SELECT says of how its rows stand to the rows of its sources, read
// without the database. Subqueries outside the FROM clause (a filter's IN (SELECT ...), a
// computed field) change none of it.
struct SelectParts {
    bool select = false; // a SELECT; nothing below holds for another text
    bool unites = false; // UNION, INTERSECT or EXCEPT
    // GROUP BY, HAVING, DISTINCT, DISTINCTROW over several sources, an aggregate, or a call of
    // a function that is not known to give one value a row.
    bool merges = false;
    // Where a field added after the select list goes: after its last token, so that a comment
    // that follows it never takes the field in.
    qsizetype listEnd = -1;
    std::vector<SelectSource> sources;
};

// Reads `sql` as far as its top level and its FROM clause. Raises lw::Error for an
// unterminated quote.
SelectParts PartsOfSelect(const QString& sql, lw::ado::SqlDialect dialect);

// Whether a call of `name` with `arguments` arguments gives each row its own value: a scalar
// function of SQLite's or one the program registers (Min and Max with two or more arguments
// among them); false for every aggregate and for a name none of them knows.
bool IsScalarCall(const QString& name, int arguments);

} // namespace LWEditManager
