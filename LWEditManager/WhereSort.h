#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace LWEditManager {

// A WhereSort text is what an editor appends to its base query: a leading blank, WHERE and
// conditions column='value' joined by " AND ", and/or an ORDER BY clause.

// One equality condition of a WHERE text.
struct WhereCondition {
    QString column;
    QString value; // a string literal unquoted (inner quotes undoubled); a number as written
};

// The equality conditions column = literal of the WHERE clause in `whereSort`, joined by
// AND, in their order, read by the SQL's own tokens: a value that holds "=", " AND" or
// quotes stays whole. Conditions of another form (OR, <, functions) are skipped; text that
// cannot be read yields what was read before it.
std::vector<WhereCondition> WherePresets(const QString& whereSort);

// " WHERE a='x' AND b='y'" for the conditions given, every value a quoted literal.
QString WhereEquals(const std::vector<WhereCondition>& conditions);

} // namespace LWEditManager
