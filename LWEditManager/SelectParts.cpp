#include "LWEditManager/SelectParts.h"

#include <algorithm>

namespace LWEditManager {
namespace {

using lw::ado::SqlToken;

bool isName(const SqlToken& t) { return t.kind == SqlToken::Word || t.kind == SqlToken::Identifier; }

// Words that end a source's name where an alias would stand.
bool endsSource(const SqlToken& t) {
    return t.isAnyWord({"Inner", "Left", "Right", "Full", "Outer", "Cross", "Natural", "Join", "On", "Using", "Where",
                        "Group", "Having", "Order", "Limit", "Union", "Intersect", "Except", "Window"});
}

// Words an expression puts before a parenthesis that calls nothing: x IN (...), NOT (...),
// Jet's a Mod (b).
bool callsNothing(const SqlToken& t) {
    return t.isAnyWord({"In",   "Exists", "Not",    "And",     "Or",     "Like",     "Between", "Is",  "When",
                        "Then", "Else",   "Case",   "End",     "Select", "Distinct", "All",     "Top", "Escape",
                        "Glob", "Match",  "Regexp", "Collate", "By",     "As",       "Mod",     "Xor", "Eqv",
                        "Imp",  "Asc",    "Desc",   "Null",    "Over",   "Filter"});
}

// Where the parenthesis that closes the one at `open` stands; `to` when none does.
qsizetype closing(const QList<SqlToken>& tokens, qsizetype open, qsizetype to) {
    int depth = 0;
    for (qsizetype i = open; i < to; ++i) {
        if (tokens[i].isPunct("("))
            ++depth;
        else if (tokens[i].isPunct(")") && --depth == 0)
            return i;
    }
    return to;
}

// How many arguments the call whose parenthesis opens at `open` passes.
int argumentsAt(const QList<SqlToken>& tokens, qsizetype open) {
    if (open + 1 < tokens.size() && tokens[open + 1].isPunct(")"))
        return 0;
    int depth = 0, arguments = 1;
    for (qsizetype i = open + 1; i < tokens.size(); ++i) {
        if (tokens[i].isPunct("("))
            ++depth;
        else if (tokens[i].isPunct(")") && depth-- == 0)
            break;
        else if (depth == 0 && tokens[i].isPunct(","))
            ++arguments;
    }
    return arguments;
}

// The alias after a source ending at `i`: "AS name" or a bare name; `i` moves past it.
void takeAlias(const QList<SqlToken>& tokens, qsizetype& i, qsizetype to, SelectSource* s) {
    if (i + 2 < to && tokens[i + 1].isWord("As") && isName(tokens[i + 2])) {
        s->name = tokens[i + 2].text;
        i += 2;
    } else if (i + 1 < to && isName(tokens[i + 1]) && !endsSource(tokens[i + 1])) {
        s->name = tokens[i + 1].text;
        ++i;
    }
}

// The sources of the FROM clause tokens[from, to): a name or a subquery after FROM, an opening
// parenthesis of the sources, a comma between them or JOIN, with its alias.
std::vector<SelectSource> sourcesOf(const QList<SqlToken>& tokens, qsizetype from, qsizetype to) {
    std::vector<SelectSource> sources;
    std::vector<bool> sourceParens; // for each open parenthesis: whether it groups sources
    bool expect = true;
    for (qsizetype i = from; i < to; ++i) {
        const SqlToken& t = tokens[i];
        if (t.isPunct("(") && i + 1 < to && tokens[i + 1].isAnyWord({"Select", "With"})) {
            const qsizetype close = closing(tokens, i, to);
            if (expect && close < to) {
                SelectSource s;
                s.subqueryAt = tokens[i + 1].pos;
                s.subqueryLength = tokens[close].pos - s.subqueryAt;
                i = close;
                takeAlias(tokens, i, to, &s);
                sources.push_back(s);
                expect = false;
            } else {
                i = close; // a subquery in a join's condition reads no source of the rows
            }
        } else if (t.isPunct("(")) {
            sourceParens.push_back(expect);
        } else if (t.isPunct(")")) {
            if (!sourceParens.empty())
                sourceParens.pop_back();
        } else if (t.isPunct(",")) {
            expect = expect || sourceParens.empty() || sourceParens.back();
        } else if (t.isWord("Join")) {
            expect = true;
        } else if (expect && isName(t) && !endsSource(t)) {
            SelectSource s;
            s.table = s.name = t.text;
            // A qualified name (main.Snipes) is the table after the dot.
            while (i + 2 < to && tokens[i + 1].isPunct(".") && isName(tokens[i + 2])) {
                i += 2;
                s.table = s.name = tokens[i].text;
            }
            takeAlias(tokens, i, to, &s);
            sources.push_back(s);
            expect = false;
        } else if (expect && !t.isWord("Lateral")) {
            expect = false; // no table stands here
        }
    }
    return sources;
}

// The WITH clause that opens tokens `t`: its tables into `parts`; the place of the SELECT after
// it, or -1 where the clause cannot be read.
qsizetype readWith(const QList<SqlToken>& t, SelectParts* parts) {
    qsizetype i = 1;
    if (i < t.size() && t[i].isWord("Recursive")) {
        parts->recursive = true;
        ++i;
    }
    while (i < t.size()) {
        if (!isName(t[i]))
            return -1;
        SelectCte cte;
        cte.definition.at = t[i].pos;
        cte.name = t[i++].text;
        if (i < t.size() && t[i].isPunct("(")) {
            cte.columns = true;
            i = closing(t, i, t.size()) + 1;
        }
        if (i >= t.size() || !t[i].isWord("As"))
            return -1;
        ++i;
        if (i < t.size() && t[i].isWord("Not"))
            ++i;
        if (i < t.size() && t[i].isWord("Materialized"))
            ++i;
        if (i + 1 >= t.size() || !t[i].isPunct("("))
            return -1;
        const qsizetype close = closing(t, i, t.size());
        if (close >= t.size())
            return -1;
        cte.body.at = t[i + 1].pos;
        cte.body.length = t[close].pos - cte.body.at;
        cte.definition.length = t[close].pos + 1 - cte.definition.at;
        parts->ctes.push_back(cte);
        parts->withEnd = t[close].pos + 1;
        i = close + 1;
        if (i < t.size() && t[i].isPunct(","))
            ++i;
        else
            return i;
    }
    return -1;
}

} // namespace

SelectParts PartsOfSelect(const QString& sql, lw::ado::SqlDialect dialect) {
    const QList<SqlToken> t = lw::ado::significantTokens(lw::ado::tokenizeSql(sql, dialect));
    SelectParts parts;
    qsizetype at = 0; // the SELECT
    if (!t.isEmpty() && t.first().isWord("With"))
        at = readWith(t, &parts);
    if (at < 0 || at >= t.size() || !t[at].isWord("Select"))
        return SelectParts();
    parts.select = true;
    bool distinctRow = false;
    if (at + 1 < t.size() && t[at + 1].isWord("Distinct"))
        parts.merges = true;
    else if (at + 1 < t.size() && t[at + 1].isWord("DistinctRow"))
        distinctRow = true;
    enum { List, From, Rest, Order } phase = List;
    qsizetype fromAt = -1, fromEnd = t.size();
    std::vector<bool> parens; // for each open parenthesis: whether it opens a subquery
    int subqueries = 0;
    for (qsizetype i = at + 1; i < t.size(); ++i) {
        const SqlToken& x = t[i];
        if (x.isPunct("(")) {
            const bool subquery = i + 1 < t.size() && t[i + 1].isAnyWord({"Select", "With"});
            // A call in the fields or the sort that may stand for several rows merges them.
            if (!subquery && subqueries == 0 && (phase == List || phase == Order) && t[i - 1].kind == SqlToken::Word &&
                !callsNothing(t[i - 1]) && !IsScalarCall(t[i - 1].text, argumentsAt(t, i)))
                parts.merges = true;
            // A field's subquery shows what it reads, unless it only answers yes or no; any other
            // filters, but where it is a source of the FROM clause.
            if (subquery && subqueries == 0)
                if (const qsizetype close = closing(t, i, t.size()); close < t.size()) {
                    const SqlSpan inner{t[i + 1].pos, t[close].pos - t[i + 1].pos};
                    if (phase == List && !t[i - 1].isAnyWord({"In", "Exists"}))
                        parts.shownSubqueries.push_back(inner);
                    else
                        parts.filterSubqueries.push_back(inner);
                }
            parens.push_back(subquery);
            subqueries += subquery;
            continue;
        }
        if (x.isPunct(")")) {
            if (!parens.empty()) {
                subqueries -= parens.back();
                parens.pop_back();
            }
            continue;
        }
        if (!parens.empty())
            continue;
        const bool by = i + 1 < t.size() && t[i + 1].isWord("By");
        if (x.isAnyWord({"Union", "Intersect", "Except"})) {
            parts.unites = true;
            const qsizetype next = i + 1 < t.size() && t[i + 1].isWord("All") ? i + 2 : i + 1;
            if (next < t.size())
                parts.unitedAt = t[next].pos;
            break;
        }
        if ((x.isWord("Group") && by) || x.isWord("Having"))
            parts.merges = true;
        if (phase == List && x.isWord("From")) {
            fromAt = i;
            phase = From;
            parts.listEnd = t[i - 1].pos + t[i - 1].raw.size();
        } else if (phase == From &&
                   (x.isAnyWord({"Where", "Group", "Having", "Order", "Limit", "Window"}) || x.isPunct(";"))) {
            fromEnd = i;
            phase = Rest;
        }
        if (x.isWord("Order") && by)
            phase = Order;
        else if (phase == Order && x.isWord("Limit"))
            phase = Rest;
    }
    if (fromAt >= 0)
        parts.sources = sourcesOf(t, fromAt + 1, fromEnd);
    std::erase_if(parts.filterSubqueries, [&](const SqlSpan& subquery) {
        return std::any_of(parts.sources.begin(), parts.sources.end(),
                           [&](const SelectSource& source) { return source.subqueryAt == subquery.at; });
    });
    // Jet's DISTINCTROW over one table drops no row: every row is a record of its own.
    if (distinctRow && parts.sources.size() != 1)
        parts.merges = true;
    return parts;
}

} // namespace LWEditManager
