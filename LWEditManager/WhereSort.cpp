/*
 * Pulls the column = literal conditions out of a WhereSort text, and writes such conditions back
 * as a WHERE clause. WherePresets tokenizes the text as Jet SQL and skips to the first WHERE. It
 * then cuts the tokens into parts at each top-level AND, stopping at a top-level ORDER, and keeps
 * each part shaped as name, =, one literal. WhereEquals quotes every value and joins the
 * conditions with AND.
 */
#include "LWEditManager/WhereSort.h"

#include "platform/Error.h"
#include "platform/ado/SqlLexer.h"

namespace LWEditManager {

namespace {

using lw::ado::SqlToken;

bool isName(const SqlToken& t) { return t.kind == SqlToken::Word || t.kind == SqlToken::Identifier; }

// The literal of a condition's right side, or false when it is not one plain literal.
bool literalOf(const QList<SqlToken>& part, qsizetype from, QString& value) {
    const qsizetype left = part.size() - from;
    if (left == 1) {
        const SqlToken& t = part[from];
        if (t.kind == SqlToken::String || t.kind == SqlToken::Number || t.kind == SqlToken::DateLiteral ||
            (t.kind == SqlToken::Word && (t.isWord("TRUE") || t.isWord("FALSE")))) {
            value = t.text;
            return true;
        }
    }
    // A negative number comes as two tokens, "-" and the number, so "- 5" is rebuilt as "-5"; a
    // right side such as b + 1 leaves three tokens and is refused.
    if (left == 2 && part[from].isPunct("-") && part[from + 1].kind == SqlToken::Number) {
        value = QLatin1Char('-') + part[from + 1].text;
        return true;
    }
    return false;
}

} // namespace

std::vector<WhereCondition> WherePresets(const QString& whereSort) {
    std::vector<WhereCondition> found;
    QList<SqlToken> tokens;
    try {
        tokens = lw::ado::significantTokens(lw::ado::tokenizeSql(whereSort, lw::ado::SqlDialect::Jet));
    } catch (const lw::Error&) {
        // A text the lexer rejects yields no conditions at all.
        return found;
    }
    qsizetype i = 0;
    while (i < tokens.size() && !tokens[i].isWord("WHERE"))
        ++i;
    if (i == tokens.size())
        return found;
    ++i;
    // The clause ends at ORDER BY (outside parentheses); its parts are split at AND.
    QList<SqlToken> part;
    int depth = 0;
    // Runs at each top-level AND and once after the loop, so the last part counts too; "WHERE
    // a='x' AND (b=1 OR c=2)" keeps only the a condition, since the second part starts with a
    // parenthesis.
    auto takePart = [&] {
        if (part.size() >= 3 && isName(part[0]) && part[1].isPunct("=")) {
            QString value;
            if (literalOf(part, 2, value))
                found.push_back({part[0].text, value});
        }
        part.clear();
    };
    for (; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.isPunct("("))
            ++depth;
        else if (t.isPunct(")"))
            --depth;
        // Depth counts parentheses, so an ORDER or AND inside a group or subquery stays in the
        // current part.
        if (depth == 0 && t.isWord("ORDER"))
            break;
        if (depth == 0 && t.isWord("AND")) {
            takePart();
            continue;
        }
        part.push_back(t);
    }
    takePart();
    return found;
}

QString WhereEquals(const std::vector<WhereCondition>& conditions) {
    QString text;
    for (const auto& c : conditions) {
        text += text.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        text += c.column + QLatin1Char('=') + lw::ado::quoteSqlString(c.value);
    }
    return text;
}

} // namespace LWEditManager
