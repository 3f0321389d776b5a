#include "LWEditManager/ViewShape.h"

#include "platform/Error.h"
#include "platform/ado/SqlLexer.h"

#include <QStringList>
#include <vector>

namespace LWEditManager {
namespace {

using lw::ado::SqlToken;

bool isName(const SqlToken& t) { return t.kind == SqlToken::Word || t.kind == SqlToken::Identifier; }

// Words that end a source's name where an alias would stand.
bool endsSource(const SqlToken& t) {
    return t.isAnyWord({"Inner", "Left", "Right", "Full", "Outer", "Cross", "Natural", "Join", "On", "Using", "Where",
                        "Group", "Having", "Order", "Limit", "Union", "Intersect", "Except", "Window"});
}

bool isAggregate(const SqlToken& t) {
    return t.isAnyWord({"Count", "Sum", "Avg", "Min", "Max", "First", "Last", "StDev", "StDevP", "Var", "VarP",
                        "Group_Concat", "Total"});
}

struct Source {
    QString table; // as the schema may name it (unquoted)
    QString name;  // what the query calls it: its alias, or the table
};

// The sources of the FROM clause tokens[from, to): a name after FROM, an opening parenthesis of
// the sources, a comma between them or JOIN, with its alias.
std::vector<Source> sourcesOf(const QList<SqlToken>& tokens, qsizetype from, qsizetype to) {
    std::vector<Source> sources;
    std::vector<bool> sourceParens; // for each open parenthesis: whether it groups sources
    bool expect = true;
    for (qsizetype i = from; i < to; ++i) {
        const SqlToken& t = tokens[i];
        if (t.isPunct("(")) {
            sourceParens.push_back(expect);
        } else if (t.isPunct(")")) {
            if (!sourceParens.empty())
                sourceParens.pop_back();
        } else if (t.isPunct(",")) {
            expect = expect || sourceParens.empty() || sourceParens.back();
        } else if (t.isWord("Join")) {
            expect = true;
        } else if (expect && isName(t) && !endsSource(t)) {
            Source s{t.text, t.text};
            // A qualified name (main.Snipes) is the table after the dot.
            while (i + 2 < to && tokens[i + 1].isPunct(".") && isName(tokens[i + 2])) {
                i += 2;
                s.table = s.name = tokens[i].text;
            }
            if (i + 2 < to && tokens[i + 1].isWord("As") && isName(tokens[i + 2])) {
                s.name = tokens[i + 2].text;
                i += 2;
            } else if (i + 1 < to && isName(tokens[i + 1]) && !endsSource(tokens[i + 1])) {
                s.name = tokens[i + 1].text;
                ++i;
            }
            sources.push_back(s);
            expect = false;
        } else if (expect && !t.isWord("Lateral")) {
            expect = false; // no table stands here
        }
    }
    return sources;
}

ViewShape shapeOf(const QString& sql, const EditorKind& kind) {
    const QList<SqlToken> tokens = lw::ado::significantTokens(lw::ado::tokenizeSql(sql, lw::ado::SqlDialect::Jet));
    ViewShape shape;
    if (tokens.isEmpty() || !tokens.first().isWord("Select"))
        return shape;
    int depth = 0;
    qsizetype fromAt = -1, fromEnd = tokens.size();
    bool merges = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.isPunct("("))
            ++depth;
        else if (t.isPunct(")"))
            --depth;
        else if (i > 0 && t.isWord("Select"))
            return shape; // a subquery: which rows its records give cannot be read here
        else if (depth == 0 && t.isAnyWord({"Union", "Intersect", "Except"})) {
            shape.form = ViewShape::Unites;
            return shape;
        } else if (i + 1 < tokens.size() && tokens[i + 1].isPunct("(") && isAggregate(t))
            merges = true;
        else if (depth == 0 &&
                 (t.isWord("Having") || (t.isWord("Group") && i + 1 < tokens.size() && tokens[i + 1].isWord("By"))))
            merges = true;
        else if (i == 1 && (t.isWord("Distinct") || t.isWord("DistinctRow")))
            merges = true;
        else if (depth == 0 && t.isWord("From") && fromAt < 0)
            fromAt = i;
        else if (depth == 0 && fromAt >= 0 && fromEnd == tokens.size() &&
                 t.isAnyWord({"Where", "Group", "Having", "Order", "Limit", "Window"}))
            fromEnd = i;
        else if (depth == 0 && t.isPunct(";") && fromEnd == tokens.size())
            fromEnd = i;
    }
    if (merges) {
        shape.form = ViewShape::Merges;
        return shape;
    }
    if (fromAt < 0)
        return shape;
    const Source* kindSource = nullptr;
    int times = 0;
    const std::vector<Source> sources = sourcesOf(tokens, fromAt + 1, fromEnd);
    for (const Source& s : sources)
        if (s.table.compare(kind.keyTable, Qt::CaseInsensitive) == 0) {
            kindSource = &s;
            ++times;
        }
    if (times > 1) {
        shape.form = ViewShape::TableTwice;
        return shape;
    }
    if (!kindSource || kindSource->name.contains(u']'))
        return shape;
    QString keys;
    for (int k = 0; k < kind.keyColumns.size(); ++k)
        keys += QStringLiteral(", [%1].[%2] AS [LW_RecordKey%3]").arg(kindSource->name, kind.keyColumns[k]).arg(k + 1);
    const qsizetype at = tokens[fromAt].pos;
    shape.form = ViewShape::Keyed;
    shape.keyedSql = sql.left(at).trimmed() + keys + u' ' + sql.mid(at);
    shape.keyFields = int(kind.keyColumns.size());
    return shape;
}

} // namespace

ViewShape ShapeOfView(const QString& jetSql, const EditorKind& kind) {
    try {
        return shapeOf(jetSql, kind);
    } catch (const lw::Error&) {
        return {}; // an unterminated quote: the query fails as the view runs it
    }
}

} // namespace LWEditManager
