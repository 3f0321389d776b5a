// Jet expressions read with Jet's operator precedence and written for SQLite (their operands
// are in JetOperand.cpp). Where SQLite's operator means something else (/, +, &, Not, And, Or
// on numbers) or has no counterpart (\, Mod, ^) the registered operator functions
// (JetOperators.h) stand in; text comparisons are made case-blind.

#include "platform/ado/JetTranslate.h"

#include "platform/ado/CallBounds.h"
#include "platform/ado/LikePrefix.h"

namespace lw::ado::jet {

namespace {

// Jet's binding powers, loosest first: Or, And, Not, comparisons, &, + -, Mod, \, * /, unary
// minus, ^. A COLLATE (SQLite's) binds to what stands before it.
enum Bp { BOr = 4, BAnd, BNot, BCompare, BConcat, BAdd, BMod, BIntDiv, BMul, BNeg, BPow, BCollate };

Expr native(const Expr& l, const QString& op, const Expr& r, int prec, Kind kind) {
    Expr e = atom(Parser::wrap(l, prec) + QLatin1Char(' ') + op + QLatin1Char(' ') + Parser::wrap(r, prec + 1), kind);
    e.prec = prec;
    return e;
}

bool numeric(const Expr& e) { return e.kind == Kind::Number || e.kind == Kind::Bool; }

// Values for which SQLite's logical AND, OR and NOT give what Jet's bitwise ones give.
bool logical(const Expr& e) { return e.kind == Kind::Condition || e.kind == Kind::Bool || e.kind == Kind::Null; }

// The left operand of a comparison, case-blind when the comparison is between texts.
QString leftOperand(const Expr& l, bool nocase, int prec) {
    return nocase ? Parser::wrap(l, PCollate) + QStringLiteral(" COLLATE NOCASE") : Parser::wrap(l, prec);
}

// Stored text columns compare without case already, and a collation of the comparison's own
// would keep SQLite from the index of a column of numbers: two columns are left as they are.
bool textComparison(const Expr& l, const Expr& r) {
    return !l.caseless && !r.caseless && !l.collated && !r.collated && (l.column.isEmpty() || r.column.isEmpty());
}

bool caselessKind(Kind k) { return k != Kind::Unknown && k != Kind::Text; }

} // namespace

Expr atom(const QString& sql, Kind kind) {
    Expr e;
    e.sql = sql;
    e.kind = kind;
    e.caseless = caselessKind(kind);
    return e;
}

Expr call(const QString& name, const QList<Expr>& args, Kind kind) {
    QStringList parts;
    for (const Expr& a : args)
        parts << a.sql;
    return atom(name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')'), kind);
}

Expr Parser::value(const Expr& e) {
    if (e.kind != Kind::Condition)
        return e;
    Expr v = atom(QStringLiteral("-(") + e.sql + QLatin1Char(')'), Kind::Bool); // Jet's True is -1
    v.prec = PUnary;
    return v;
}

QString Parser::wrap(const Expr& e, int prec) {
    return e.prec < prec ? QLatin1Char('(') + e.sql + QLatin1Char(')') : e.sql;
}

Expr Parser::sortKey(const Expr& e) {
    if (e.collated || (e.caseless && !e.ordinal))
        return e;
    Expr k = e;
    k.sql = wrap(e, PCollate) + QStringLiteral(" COLLATE NOCASE");
    k.prec = PCollate;
    k.collated = true;
    return k;
}

int Parser::infixBp() const {
    const SqlToken* t = peek();
    if (!t)
        return 0;
    if (t->kind == SqlToken::Word) {
        if (t->isWord("Or") || t->isWord("Xor") || t->isWord("Eqv") || t->isWord("Imp"))
            return BOr;
        if (t->isWord("And"))
            return BAnd;
        if (t->isWord("Like") || t->isWord("Between") || t->isWord("In") || t->isWord("Is") || t->isWord("Glob"))
            return BCompare;
        if (t->isWord("Not") && (atWord("Like", 1) || atWord("Between", 1) || atWord("In", 1) || atWord("Glob", 1)))
            return BCompare;
        if (t->isWord("Mod"))
            return BMod;
        if (t->isWord("Collate"))
            return BCollate;
        return 0;
    }
    if (t->kind != SqlToken::Punct)
        return 0;
    static const struct {
        const char* op;
        int bp;
    } ops[] = {{"=", BCompare},  {"<>", BCompare}, {"<", BCompare}, {">", BCompare}, {"<=", BCompare}, {">=", BCompare},
               {"==", BCompare}, {"!=", BCompare}, {"&", BConcat},  {"||", BConcat}, {"+", BAdd},      {"-", BAdd},
               {"\\", BIntDiv},  {"*", BMul},      {"/", BMul},     {"%", BMul},     {"^", BPow}};
    for (const auto& o : ops)
        if (t->isPunct(o.op))
            return o.bp;
    return 0;
}

Expr Parser::expression(int minBp) {
    Expr lhs = prefix();
    for (int bp = infixBp(); bp != 0 && bp >= minBp; bp = infixBp())
        lhs = infix(lhs, bp);
    return lhs;
}

Expr Parser::prefix() {
    if (atWord("Not")) {
        take();
        const Expr x = expression(BNot);
        if (!logical(x))
            return call(QStringLiteral("JetNot"), {value(x)}, Kind::Number);
        Expr e = atom(QStringLiteral("NOT ") + wrap(x, PNot), Kind::Condition);
        e.prec = PNot;
        return e;
    }
    if (atPunct("-") || atPunct("+") || atPunct("~")) {
        const QString op = take().text;
        const Expr x = value(expression(BNeg));
        QString operandSql = wrap(x, PUnary);
        if (operandSql.startsWith(u'-') || operandSql.startsWith(u'+'))
            operandSql = QLatin1Char('(') + operandSql + QLatin1Char(')'); // "--" would start a comment
        Expr e = atom(op + operandSql, numeric(x) || op == QLatin1String("~") ? Kind::Number : Kind::Unknown);
        e.prec = PUnary;
        return e;
    }
    return operand();
}

Expr Parser::infix(const Expr& lhs, int bp) {
    const SqlToken& t = *peek();
    if (t.isWord("Xor") || t.isWord("Eqv") || t.isWord("Imp"))
        refuse(t.raw);
    if (t.isWord("Or") || t.isWord("And")) {
        const bool isAnd = t.isWord("And");
        take();
        const Expr rhs = expression(bp + 1);
        if (logical(lhs) && logical(rhs))
            return native(lhs, isAnd ? QStringLiteral("AND") : QStringLiteral("OR"), rhs, isAnd ? PAnd : POr,
                          Kind::Condition);
        return call(isAnd ? QStringLiteral("JetAnd") : QStringLiteral("JetOr"), {value(lhs), value(rhs)}, Kind::Number);
    }
    if (t.isWord("Collate")) {
        take();
        Expr e = lhs;
        e.sql = wrap(lhs, PCollate) + QStringLiteral(" COLLATE ") + take().raw;
        e.prec = PCollate;
        e.collated = true;
        e.column.clear();
        return e;
    }
    if (bp == BCompare)
        return comparison(lhs);
    const QString op = take().text;
    const Expr l = value(lhs);
    const Expr r = value(expression(bp == BPow ? BCollate : bp + 1));
    if (op == QLatin1String("&"))
        return call(QStringLiteral("JetConcat"), {l, r}, Kind::Text);
    if (op == QLatin1String("||"))
        return native(l, op, r, PConcat, Kind::Text);
    if (op == QLatin1String("*") || op == QLatin1String("%"))
        return native(l, op, r, PMul, Kind::Number);
    if ((op == QLatin1String("+") || op == QLatin1String("-")) && numeric(l) && numeric(r))
        return native(l, op, r, PAdd, Kind::Number);
    if (op == QLatin1String("+")) {
        const Kind kind = l.kind == Kind::Date || r.kind == Kind::Date   ? Kind::Date
                          : l.kind == Kind::Text && r.kind == Kind::Text ? Kind::Text
                                                                         : Kind::Unknown;
        return call(QStringLiteral("JetAdd"), {l, r}, kind);
    }
    if (op == QLatin1String("-")) {
        const Kind kind = l.kind == Kind::Date && r.kind == Kind::Date   ? Kind::Number
                          : l.kind == Kind::Date || r.kind == Kind::Date ? Kind::Date
                                                                         : Kind::Unknown;
        return call(QStringLiteral("JetSub"), {l, r}, kind);
    }
    static const struct {
        const char* op;
        const char* fn;
    } calls[] = {{"/", "JetDiv"}, {"\\", "JetIntDiv"}, {"Mod", "JetMod"}, {"^", "JetPow"}};
    for (const auto& c : calls)
        if (op.compare(QLatin1String(c.op), Qt::CaseInsensitive) == 0)
            return call(QLatin1String(c.fn), {l, r}, Kind::Number);
    syntaxError();
}

Expr Parser::comparison(const Expr& lhs) {
    const bool negate = atWord("Not");
    if (negate)
        take();
    const SqlToken op = take();
    const Expr l = value(lhs);
    const QString no = negate ? QStringLiteral(" NOT ") : QStringLiteral(" ");
    Expr e = atom(QString(), Kind::Condition);
    e.prec = PEquality;
    if (op.kind == SqlToken::Punct) {
        const Expr r = value(expression(BCompare + 1));
        const bool relation = op.text.startsWith(u'<') && op.text != QLatin1String("<>");
        e.prec = relation || op.text.startsWith(u'>') ? PRelation : PEquality;
        e.sql = leftOperand(l, textComparison(l, r), e.prec) + QLatin1Char(' ') + op.text + QLatin1Char(' ') +
                wrap(r, e.prec + 1);
    } else if (op.isWord("Like") || op.isWord("Glob")) {
        // The one string a constant operand is, if it is one.
        const auto constant = [this](qsizetype at) -> std::optional<QString> {
            if (m_at != at + 1 || m_tokens[at].kind != SqlToken::String)
                return std::nullopt;
            return m_tokens[at].text;
        };
        const qsizetype patternAt = m_at;
        const Expr r = value(expression(BCompare + 1));
        const std::optional<QString> pattern = constant(patternAt);
        // Jet reads [...] in a pattern as one character of a list or range; SQLite's Like as the
        // bracket itself.
        for (qsizetype i = patternAt; op.isWord("Like") && i < m_at; ++i)
            if (m_tokens[i].kind == SqlToken::String && m_tokens[i].text.contains(u'['))
                refuse(QStringLiteral("Like with a [character list]"));
        e.sql = wrap(l, PRelation) + no + op.raw + QLatin1Char(' ') + wrap(r, PRelation);
        std::optional<QString> escape;
        bool constantEscape = true;
        if (atWord("Escape")) {
            take();
            const qsizetype escapeAt = m_at;
            e.sql += QStringLiteral(" ESCAPE ") + wrap(value(expression(BCompare + 1)), PRelation);
            escape = constant(escapeAt);
            constantEscape = escape.has_value();
        }
        if (!negate && pattern && constantEscape)
            e = withPrefixRange(e, l, *pattern, escape, op.isWord("Glob"));
    } else if (op.isWord("Between")) {
        const Expr low = value(expression(BCompare + 1));
        expectWord("And");
        const Expr high = value(expression(BCompare + 1));
        e.sql = leftOperand(l, textComparison(l, low) && textComparison(l, high), PRelation) + no + op.raw +
                QLatin1Char(' ') + wrap(low, PRelation) + QStringLiteral(" AND ") + wrap(high, PRelation);
    } else if (op.isWord("In")) {
        expectPunct("(");
        QString list;
        bool nocase = !l.caseless && !l.collated;
        if (startsStatement()) {
            list = statement(false);
            nocase = nocase && l.column.isEmpty();
        } else {
            QStringList items;
            bool anyText = false;
            do {
                if (!items.isEmpty())
                    take();
                const Expr item = value(expression());
                anyText = anyText || textComparison(l, item);
                items << item.sql;
            } while (atPunct(","));
            list = items.join(QStringLiteral(", "));
            nocase = nocase && anyText;
        }
        expectPunct(")");
        e.sql = leftOperand(l, nocase, PRelation) + no + op.raw + QStringLiteral(" (") + list + QLatin1Char(')');
    } else if (op.isWord("Is")) {
        const bool isNot = atWord("Not");
        if (isNot)
            take();
        const Expr r = value(expression(BCompare + 1));
        e.sql = wrap(l, PRelation) + QStringLiteral(" IS ") + (isNot ? QStringLiteral("NOT ") : QString()) +
                wrap(r, PRelation);
    } else {
        syntaxError();
    }
    return e;
}

bool Parser::textColumn(const QStringList& path) const {
    if (m_scopes.isEmpty() || !m_scopes.last().where || path.isEmpty() || path.size() > 2)
        return false;
    const QString& column = path.last();
    // SQLite looks for the column in the sources of its own SELECT first: a column found in
    // exactly one of them is that one. Elsewhere it may be an outer query's or an alias of
    // the select list, which the schema does not describe.
    int found = 0;
    bool text = false;
    for (const Source& s : m_scopes.last().sources) {
        if (path.size() == 2 && path.first() != (s.alias.isEmpty() ? s.table : s.alias))
            continue;
        if (s.table.isEmpty())
            return false; // a subquery or a function: its columns are not known
        const QHash<QString, bool> columns = m_schema.columns.value(s.table);
        if (const auto c = columns.constFind(column); c != columns.cend()) {
            ++found;
            text = *c;
        }
    }
    return found == 1 && text;
}

Expr Parser::withPrefixRange(const Expr& like, const Expr& column, const QString& pattern,
                             const std::optional<QString>& escape, bool glob) const {
    // A text column holds no numbers; with blobs never matched (CallBounds.h) nothing it matches
    // lies outside the range, which SQLite takes to the column's index when it is one of the
    // collation the range compares by (NOCASE for a Like, as the stored text columns have it).
    if (column.collated || column.kind == Kind::Bool || patternsMatchBlobs() || !textColumn(column.path))
        return like;
    const std::optional<PrefixRange> range = patternPrefixRange(pattern, escape, glob);
    if (!range)
        return like;
    const QString compared =
        wrap(column, PCollate) + (glob ? QStringLiteral(" COLLATE BINARY") : QStringLiteral(" COLLATE NOCASE"));
    Expr e = like;
    e.sql = QLatin1Char('(') + like.sql + QStringLiteral(" AND ") + compared + QStringLiteral(" >= ") +
            quoteSqlString(range->low) + QStringLiteral(" AND ") + compared + QStringLiteral(" < ") +
            quoteSqlString(range->high) + QLatin1Char(')');
    e.prec = PAtom;
    return e;
}

} // namespace lw::ado::jet
