// Jet SELECT statements written for SQLite: the clauses, TOP, DISTINCTROW and the case-blind
// sort of ORDER BY. Expressions are in JetExpression.cpp.

#include "platform/ado/JetTranslate.h"

#include "platform/ado/Errors.h"

#include <QScopeGuard>

namespace lw::ado::jet {

// The parts of one SELECT as core() reads them. statement() joins them with text() and also reuses
// from, where, groupBy and having to build the rank subquery that TOP needs.
struct SelectCore {
    QString select; // SELECT with ALL or DISTINCT
    QList<Item> items;
    QString from, where, groupBy, having; // each with its leading word, or empty
    // How many sources FROM names, as counted by source(). A group in parentheses counts its inner
    // sources. DISTINCTROW is refused when this is above 1.
    int sources = 0;
    // True only for DISTINCT, not ALL. statement() refuses TOP together with DISTINCT and ORDER
    // BY.
    bool distinct = false;
    // DistinctRow is taken without being written into select, so the SQL sent out carries no such
    // word.
    bool distinctRow = false;
    QString top; // the n of TOP n, or empty

    // Only the select list and the clauses up to HAVING are written here. statement() appends any
    // ORDER BY and LIMIT after the last core.
    QString text() const {
        QStringList list;
        for (const Item& i : items)
            list << i.sql;
        return select + QLatin1Char(' ') + list.join(QStringLiteral(", ")) + from + where + groupBy + having;
    }
};

namespace {

const QString kSource = QStringLiteral("ADODB.Command");

// Strips one pair of enclosing brackets, so an alias "[Total]" and an ORDER BY name "Total"
// compare equal in orderTerms.
QString unbracketed(const QString& name) {
    if (name.size() >= 2 && name.startsWith(u'[') && name.endsWith(u']'))
        return name.mid(1, name.size() - 2);
    return name;
}

} // namespace

// These words can end a clause or begin one. source() refuses one as a table name, and alias()
// never takes one as an alias written without AS. So in "FROM t WHERE x", WHERE starts the next
// clause instead of naming t.
bool isReserved(const SqlToken& t) {
    return t.isAnyWord({"Select",    "From",    "Where",  "Group",  "By",    "Having", "Order",    "Union",
                        "Intersect", "Except",  "Limit",  "Offset", "And",   "Or",     "Xor",      "Eqv",
                        "Imp",       "Not",     "As",     "On",     "Using", "Join",   "Inner",    "Outer",
                        "Cross",     "Natural", "Full",   "Left",   "Right", "In",     "Is",       "Like",
                        "Glob",      "Between", "When",   "Then",   "Else",  "End",    "Distinct", "DistinctRow",
                        "All",       "Top",     "Into",   "Asc",    "Desc",  "Mod",    "Collate",  "Escape",
                        "With",      "Over",    "Filter", "Window", "Nulls", "Percent"});
}

Parser::Parser(const QList<SqlToken>& tokens, const JetSchema& schema) : m_tokens(tokens), m_schema(schema) {}

// Returns null past the last token, so callers test for the end and the kind in one step.
const SqlToken* Parser::peek(int ahead) const {
    return m_at + ahead < m_tokens.size() ? &m_tokens[m_at + ahead] : nullptr;
}

bool Parser::atWord(const char* word, int ahead) const {
    const SqlToken* t = peek(ahead);
    return t && t->isWord(word);
}

bool Parser::atPunct(const char* punct, int ahead) const {
    const SqlToken* t = peek(ahead);
    return t && t->isPunct(punct);
}

// At the end this throws instead of reading past the list. The reference points into m_tokens.
const SqlToken& Parser::take() {
    if (atEnd())
        syntaxError();
    return m_tokens[m_at++];
}

void Parser::expectPunct(const char* punct) {
    if (!atPunct(punct))
        syntaxError();
    take();
}

void Parser::expectWord(const char* word) {
    if (!atWord(word))
        syntaxError();
    take();
}

bool Parser::startsStatement(int ahead) const { return atWord("Select", ahead) || atWord("With", ahead); }

// The message quotes at most the first 40 characters of the raw text of the token where parsing
// stopped.
void Parser::syntaxError() const {
    if (atEnd())
        throw lw::Error(err::kCommandError, QStringLiteral("Syntax error: the query ends too early."), kSource);
    throw lw::Error(err::kCommandError,
                    QStringLiteral("Syntax error in query expression near '%1'.").arg(peek()->raw.left(40)), kSource);
}

void Parser::refuse(const QString& form) {
    throw lw::Error(err::kCommandError,
                    QStringLiteral("The query uses %1: this form of Jet SQL is not taken here.").arg(form), kSource);
}

// Returns empty when the tokens do not start with SELECT or WITH, and translateJetSql then only
// rewrites the literals. One trailing ';' is allowed; any token after it is a syntax error.
// rawItems is true here, so the outer query's columns keep their stored form.
QString Parser::translate() {
    if (!startsStatement())
        return QString();
    const QString out = statement(true);
    if (atPunct(";"))
        take();
    if (!atEnd())
        syntaxError();
    return out;
}

// Reads an optional WITH, then cores joined by UNION, INTERSECT or EXCEPT (with an optional ALL),
// then ORDER BY and LIMIT. It writes them back in that same order.
QString Parser::statement(bool rawItems) {
    const QString with = atWord("With") ? withClause() + QLatin1Char(' ') : QString();
    QList<SelectCore> cores{core(rawItems)};
    QString body = cores.first().text();
    while (atWord("Union") || atWord("Intersect") || atWord("Except")) {
        QString op = take().raw;
        if (atWord("All"))
            op += QLatin1Char(' ') + take().raw;
        cores << core(rawItems);
        body += QLatin1Char(' ') + op + QLatin1Char(' ') + cores.last().text();
    }
    const bool compound = cores.size() > 1;
    QStringList order, rankKeys;
    if (atWord("Order") && atWord("By", 1)) {
        take();
        take();
        // A compound passes no items, so its ORDER BY ordinals and aliases are not resolved to
        // select-list items.
        order = orderTerms(compound, compound ? nullptr : &cores.first().items, &rankKeys);
    }
    QString limit = limitClause();
    // TOP in any core of a compound is refused, not only in the first core.
    for (const SelectCore& c : cores)
        if (compound && !c.top.isEmpty())
            refuse(QStringLiteral("TOP in a UNION"));
    const SelectCore& c = cores.first();
    if (!compound && !c.top.isEmpty()) {
        if (!limit.isEmpty())
            refuse(QStringLiteral("TOP together with LIMIT"));
        // With no ORDER BY, ties cannot arise, and with no FROM there is only one row, so a plain
        // limit does: TOP 5 gives " LIMIT 5".
        if (order.isEmpty() || c.from.isEmpty()) {
            limit = QStringLiteral(" LIMIT ") + c.top;
        } else {
            // Jet's TOP n keeps the rows that tie with the n-th: as many rows as rank within n.
            if (c.distinct)
                refuse(QStringLiteral("TOP with DISTINCT and ORDER BY"));
            // An empty rank key comes from an ordinal that orderTerms could not tie to an item.
            if (rankKeys.contains(QString()))
                refuse(QStringLiteral("TOP with ORDER BY a column number after *"));
            // Example: SELECT TOP 2 name FROM t ORDER BY score, with scores 10, 20, 20, 30. rank()
            // gives 1, 2, 2, 4, so the count of ranks within 2 is 3, and the row tied at second
            // place is kept.
            limit = QStringLiteral(" LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY %1) AS lw_rank%2) "
                                   "WHERE lw_rank <= %3)")
                        .arg(rankKeys.join(QStringLiteral(", ")), c.from + c.where + c.groupBy + c.having, c.top);
        }
    }
    if (!order.isEmpty())
        body += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return with + body + limit;
}

// Each name is stored in lower case in m_withNames, so that source() does not describe it with the
// schema of a table of the same name. A column list is copied raw, and each body is parsed as a
// full statement.
QString Parser::withClause() {
    QString out = take().raw;
    if (atWord("Recursive"))
        out += QLatin1Char(' ') + take().raw;
    // The first pass needs no comma; every later pass starts at one.
    for (bool first = true; first || atPunct(","); first = false) {
        if (!first) {
            take();
            out += QLatin1Char(',');
        }
        if (!peek() || (peek()->kind != SqlToken::Word && peek()->kind != SqlToken::Identifier))
            syntaxError();
        const SqlToken& name = take();
        m_withNames << name.text.toLower();
        out += QLatin1Char(' ') + name.raw;
        if (atPunct("("))
            out += rawGroup();
        expectWord("As");
        expectPunct("(");
        if (!startsStatement())
            syntaxError();
        out += QStringLiteral(" AS (") + statement(true) + QLatin1Char(')');
        expectPunct(")");
    }
    return out;
}

// The pushed Scope collects this SELECT's sources. The guard pops it even when an error is thrown,
// so the sources of a subquery never stay in the enclosing scope.
SelectCore Parser::core(bool rawItems) {
    SelectCore c;
    if (!atWord("Select"))
        syntaxError();
    m_scopes.append(Scope());
    const auto leave = qScopeGuard([this] { m_scopes.removeLast(); });
    c.select = take().raw;
    if (atWord("All") || atWord("Distinct")) {
        c.distinct = atWord("Distinct");
        c.select += QLatin1Char(' ') + take().raw;
    } else if (atWord("DistinctRow")) {
        take();
        c.distinctRow = true;
    }
    if (atWord("Top")) {
        take();
        // TOP takes only a whole-number literal: "TOP 2.5" or "TOP n" is a syntax error.
        if (!peek() || peek()->kind != SqlToken::Number || peek()->text.contains(u'.'))
            syntaxError();
        c.top = take().raw;
        if (atWord("Percent"))
            refuse(QStringLiteral("TOP %1 PERCENT").arg(c.top));
    }
    c.items << item(rawItems);
    while (atPunct(",")) {
        take();
        c.items << item(rawItems);
    }
    if (atWord("Into"))
        refuse(QStringLiteral("SELECT ... INTO"));
    if (atWord("From")) {
        c.from = QLatin1Char(' ') + take().raw + QLatin1Char(' ');
        c.from += sources(&c.sources);
    }
    if (atWord("Where")) {
        c.where = QLatin1Char(' ') + take().raw + QLatin1Char(' ');
        // The flag is set only while the WHERE expression is parsed, so expressions read in other
        // clauses see it false.
        m_scopes.last().where = true;
        c.where += expression().sql;
        m_scopes.last().where = false;
    }
    if (atWord("Group") && atWord("By", 1)) {
        take();
        take();
        c.groupBy = QStringLiteral(" GROUP BY ") + groupTerms();
    }
    if (atWord("Having")) {
        c.having = QLatin1Char(' ') + take().raw + QLatin1Char(' ');
        c.having += expression().sql;
    }
    if (atWord("Window"))
        refuse(peek()->raw);
    // DISTINCTROW drops rows whose records repeat: over one table (or with every field
    // shown) there are none.
    const bool everyField = c.items.size() == 1 && c.items.first().sql == QLatin1String("*");
    if (c.distinctRow && c.sources > 1 && !everyField)
        refuse(QStringLiteral("DISTINCTROW over more than one table"));
    return c;
}

// An item is a bare *, a qualified t.* (an expression whose column ends in ".*"), or an expression
// with an optional alias.
Item Parser::item(bool rawItems) {
    Item it;
    if (atPunct("*")) {
        it.sql = take().raw;
        it.star = true;
        return it;
    }
    const Expr e = expression();
    if (e.column.endsWith(QLatin1String(".*"))) {
        it.sql = e.column;
        it.star = true;
        return it;
    }
    it.value = value(e);
    // A column of the outer query keeps its stored form, so the grid shows a Yes/No field as one.
    it.stored = rawItems && !e.column.isEmpty() && e.column != it.value.sql;
    it.sql = it.stored ? e.column : it.value.sql;
    it.sql += alias(&it.alias);
    return it;
}

// Each term goes through value() and sortKey(), as ORDER BY keys do, so rows group by the same
// form they sort by.
QString Parser::groupTerms() {
    QStringList terms{sortKey(value(expression())).sql};
    while (atPunct(",")) {
        take();
        terms << sortKey(value(expression())).sql;
    }
    return terms.join(QStringLiteral(", "));
}

// Returns one key per term, each with its Asc, Desc or Nulls words. rankKeys receives the same
// keys written as the items' values, because the rank subquery cannot see select-list aliases or
// ordinals.
QStringList Parser::orderTerms(bool compound, const QList<Item>* items, QStringList* rankKeys) {
    QStringList out;
    for (bool first = true; first || atPunct(","); first = false) {
        if (!first)
            take();
        const Expr e = expression();
        QString suffix;
        while (atWord("Asc") || atWord("Desc") || atWord("Nulls") || atWord("First") || atWord("Last"))
            suffix += QLatin1Char(' ') + take().raw;
        // An ordinal or an alias names a select-list item; the rank of TOP needs the item itself.
        const Item* named = nullptr;
        bool unresolved = false;
        // Any star item makes positions unknowable. An out-of-range ordinal, such as 3 with two
        // items, is also left unresolved, and it matters only if TOP needs a rank key.
        if (items && e.ordinal) {
            const int n = e.sql.toInt();
            bool star = false;
            for (const Item& i : *items)
                star = star || i.star;
            if (!star && n >= 1 && n <= items->size())
                named = &(*items)[n - 1];
            unresolved = !named;
        } else if (items && !e.column.isEmpty() && !e.column.contains(u'.')) {
            for (const Item& i : *items)
                if (!i.alias.isEmpty() && unbracketed(i.alias).compare(unbracketed(e.column), Qt::CaseInsensitive) == 0)
                    named = &i;
        }
        Expr shown = value(e);
        // A compound is sorted by the column as written, with no rewriting by value().
        if (compound && !e.column.isEmpty()) { // a compound sorts by its result columns only
            shown = Expr();
            shown.sql = e.column;
        }
        // A Yes/No column shown in its stored form sorts as Jet's -1/0 all the same.
        if (named && named->stored)
            shown = named->value;
        out << sortKey(shown).sql + suffix;
        // An unresolved term adds an empty key, which statement() refuses only when TOP is used.
        if (rankKeys)
            *rankKeys << (unresolved ? QString() : sortKey(named ? named->value : value(e)).sql + suffix);
    }
    return out;
}

QString Parser::limitClause() {
    if (!atWord("Limit"))
        return QString();
    // One step at a time: the operands of one + may be read in any order.
    QString out = QLatin1Char(' ') + take().raw + QLatin1Char(' ');
    out += value(expression()).sql;
    if (atWord("Offset") || atPunct(",")) {
        if (atWord("Offset"))
            out += QLatin1Char(' ');
        out += take().raw + QLatin1Char(' ');
        out += value(expression()).sql;
    }
    return out;
}

// Reads comma-separated sources and joins. Join words such as "LEFT OUTER" must be followed by
// JOIN, or it is a syntax error. ON is parsed as an expression, while USING's list is copied raw.
// The loop returns at the first token that continues neither.
QString Parser::sources(int* count) {
    QString out = source(count);
    for (;;) {
        if (atPunct(",")) {
            take();
            out += QStringLiteral(", ") + source(count);
            continue;
        }
        QStringList join;
        while (atWord("Natural") || atWord("Left") || atWord("Right") || atWord("Full") || atWord("Inner") ||
               atWord("Outer") || atWord("Cross"))
            join << take().raw;
        if (!atWord("Join")) {
            if (!join.isEmpty())
                syntaxError();
            return out;
        }
        join << take().raw;
        out += QLatin1Char(' ') + join.join(u' ') + QLatin1Char(' ') + source(count);
        if (atWord("On")) {
            out += QLatin1Char(' ') + take().raw + QLatin1Char(' ');
            out += expression().sql;
        } else if (atWord("Using")) {
            out += QLatin1Char(' ') + take().raw + QLatin1Char(' ');
            out += rawGroup();
        }
    }
}

// Each call counts one source. A parenthesised statement is a subquery; a word followed by "(" is
// a function call; anything else is a possibly qualified name.
QString Parser::source(int* count) {
    ++*count;
    QString out;
    Source known;
    bool group = false; // sources in parentheses, each of them known by itself
    if (atPunct("(")) {
        take();
        if (startsStatement()) {
            out = QLatin1Char('(') + statement(true) + QLatin1Char(')');
        } else {
            int inner = 0;
            group = true;
            // A group such as "(a JOIN b)" counts as its inner sources: 2 here, not 1.
            out = QLatin1Char('(') + sources(&inner) + QLatin1Char(')');
            *count += inner - 1;
        }
        expectPunct(")");
    } else if (peek() && peek()->kind == SqlToken::Word && atPunct("(", 1)) {
        out = function().sql; // a table-valued function
    } else {
        if (!peek() || (peek()->kind != SqlToken::Word && peek()->kind != SqlToken::Identifier) || isReserved(*peek()))
            syntaxError();
        // Names are lowered for lookups, while `out` keeps the raw text.
        QStringList names{take().text.toLower()};
        out = m_tokens[m_at - 1].raw;
        while (atPunct(".") && peek(1) && (peek(1)->kind == SqlToken::Word || peek(1)->kind == SqlToken::Identifier)) {
            take();
            names << take().text.toLower();
            out += QLatin1Char('.') + m_tokens[m_at - 1].raw;
        }
        // Another schema than main, or a WITH name over a table's, is not what the schema describes.
        if (names.size() == 2 && names.first() == QLatin1String("main"))
            names.removeFirst();
        // Only a one-part name, or main.name, that no WITH name shadows and that schema.columns
        // holds is given a table. Other sources stay unknown.
        if (names.size() == 1 && !m_withNames.contains(names.first()) && m_schema.columns.contains(names.first()))
            known.table = names.first();
    }
    if (atWord("In"))
        refuse(QStringLiteral("IN with another database"));
    const QString written = alias();
    // The alias token just taken, in lower case, names this source in expressions.
    if (!written.isEmpty())
        known.alias = m_tokens[m_at - 1].text.toLower();
    // A group without an alias is not added itself, because its inner sources were already added
    // by their own calls.
    if (!m_scopes.isEmpty() && (!group || !written.isEmpty()))
        m_scopes.last().sources << known;
    return out + written;
}

// After AS, any non-punctuation token is taken. Without AS, only an identifier or a non-reserved
// word is taken. The result keeps its leading " AS " or " ", and `name` receives the raw alias.
QString Parser::alias(QString* name) {
    QString written;
    if (atWord("As")) {
        take();
        if (!peek() || peek()->kind == SqlToken::Punct)
            syntaxError();
        written = QStringLiteral(" AS ");
    } else if (peek() &&
               (peek()->kind == SqlToken::Identifier || (peek()->kind == SqlToken::Word && !isReserved(*peek())))) {
        written = QStringLiteral(" ");
    } else {
        return QString();
    }
    const QString& taken = take().raw;
    if (name)
        *name = taken;
    return written + taken;
}

// Copies the tokens raw from '(' through its matching ')', so "( a , b )" becomes "(a, b)".
// Reaching the end first is a syntax error.
QString Parser::rawGroup() {
    QStringList parts;
    int depth = 0;
    do {
        if (atEnd())
            syntaxError();
        depth += atPunct("(") ? 1 : atPunct(")") ? -1 : 0;
        parts << take().raw;
    } while (depth > 0);
    QString out = parts.join(u' ');
    out.replace(QLatin1String("( "), QLatin1String("(")).replace(QLatin1String(" )"), QLatin1String(")"));
    out.replace(QLatin1String(" ,"), QLatin1String(","));
    return out;
}

} // namespace lw::ado::jet
