// The operands of Jet expressions: literals, columns, function calls, groups in parentheses,
// subqueries and the CASE and CAST of SQLite.

#include "platform/ado/JetSql.h"
#include "platform/ado/JetTranslate.h"

namespace lw::ado::jet {

namespace {

bool hasLetter(const QString& s) {
    for (QChar c : s)
        if (c.isLetter())
            return true;
    return false;
}

// What the translated function gives, for the operators around it.
Kind functionKind(const QString& lower) {
    static const QSet<QString> dates{"now", "date", "dateadd", "dateserial", "datevalue", "cdate"};
    static const QSet<QString> numbers{"len",     "instr",    "year",     "month", "day",   "hour", "minute", "second",
                                       "weekday", "datediff", "datepart", "val",   "clng",  "cint", "cdbl",   "csng",
                                       "ccur",    "int",      "fix",      "sgn",   "count", "abs",  "round"};
    static const QSet<QString> texts{"left",  "right", "mid",   "ucase",  "lcase", "trim",
                                     "ltrim", "rtrim", "space", "format", "cstr"};
    if (dates.contains(lower))
        return Kind::Date;
    if (numbers.contains(lower))
        return Kind::Number;
    if (texts.contains(lower))
        return Kind::Text;
    if (lower == QLatin1String("isnull") || lower == QLatin1String("cbool"))
        return Kind::Condition; // 1 for true, as SQLite's comparisons give
    return Kind::Unknown;
}

} // namespace

Expr Parser::operand() {
    const SqlToken* t = peek();
    if (!t)
        syntaxError();
    switch (t->kind) {
    case SqlToken::Number: {
        const QString raw = take().raw;
        Expr e = atom(raw, Kind::Number);
        e.ordinal = !raw.contains(u'.') && !raw.contains(u'e', Qt::CaseInsensitive);
        return e;
    }
    case SqlToken::String: {
        const QString text = take().text;
        Expr e = atom(quoteSqlString(text), Kind::Text);
        e.caseless = !hasLetter(text);
        return e;
    }
    case SqlToken::DateLiteral:
        return atom(quoteSqlString(jetDateLiteralToIso(take().text)), Kind::Date);
    case SqlToken::Parameter:
        return atom(take().raw, Kind::Unknown);
    case SqlToken::Identifier:
        return columnRef();
    case SqlToken::Punct:
        if (t->isPunct("("))
            return group();
        syntaxError();
    default:
        break;
    }
    if (t->isWord("Null")) {
        take();
        return atom(QStringLiteral("NULL"), Kind::Null);
    }
    if (t->isWord("True") || t->isWord("Yes") || t->isWord("False") || t->isWord("No")) {
        const bool truth = t->isWord("True") || t->isWord("Yes");
        take();
        return atom(truth ? QStringLiteral("-1") : QStringLiteral("0"), Kind::Bool);
    }
    if (t->isWord("Case"))
        return caseExpr();
    if (t->isWord("Cast") && atPunct("(", 1))
        return castExpr();
    if (t->isWord("Exists")) {
        take();
        expectPunct("(");
        if (!startsStatement())
            syntaxError();
        const QString inner = statement(false);
        expectPunct(")");
        return atom(QStringLiteral("EXISTS (") + inner + QLatin1Char(')'), Kind::Condition);
    }
    if ((t->isWord("Any") || t->isWord("Some") || t->isWord("All")) && atPunct("(", 1))
        refuse(t->raw + QStringLiteral(" (a subquery)"));
    if (atPunct("(", 1))
        return function();
    if (isReserved(*t))
        syntaxError();
    return columnRef();
}

Expr Parser::columnRef() {
    QStringList parts{take().raw};
    QStringList path{m_tokens[m_at - 1].text.toLower()};
    while ((atPunct(".") || atPunct("!")) && peek(1) &&
           (peek(1)->kind == SqlToken::Word || peek(1)->kind == SqlToken::Identifier || peek(1)->isPunct("*"))) {
        take(); // Table!Field is Table.Field
        const SqlToken& part = take();
        parts << part.raw;
        path << part.text.toLower();
        if (part.isPunct("*"))
            break;
    }
    const QString sql = parts.join(u'.');
    Expr e = atom(sql, Kind::Unknown);
    e.column = sql;
    e.path = path;
    if (m_schema.booleans.contains(path.last())) {
        // Stored Yes/No is 0/1; Jet's True is -1, and a query compares and sorts by that.
        e.sql = QStringLiteral("(-") + sql + QLatin1Char(')');
        e.kind = Kind::Bool;
        e.caseless = true;
    }
    return e;
}

Expr Parser::function() {
    const QString name = take().text;
    expectPunct("(");
    const bool dollar = name.endsWith(u'$');
    const QString base = dollar ? name.chopped(1) : name;
    const QString lower = base.toLower();
    // The $ forms give text, never Null: a Null argument is an error.
    static const QSet<QString> dollarForms{"left", "right", "mid", "ucase", "lcase", "trim", "ltrim", "rtrim", "space"};
    if (dollar && !dollarForms.contains(lower))
        refuse(name);
    QString quantifier;
    if (atWord("Distinct") || atWord("All"))
        quantifier = take().raw + QLatin1Char(' ');
    QStringList args;
    if (atPunct("*")) {
        args << take().raw;
    } else if (!atPunct(")")) {
        args << value(expression()).sql;
        while (atPunct(",")) {
            take();
            args << value(expression()).sql;
        }
    }
    expectPunct(")");
    if (atWord("Over") || atWord("Filter"))
        refuse(peek()->raw);
    // Jet's trims take one argument. SQLite's second, the characters to take off, would cost
    // the text times their number in one call, which no time limit can cut.
    if ((lower == QLatin1String("trim") || lower == QLatin1String("ltrim") || lower == QLatin1String("rtrim")) &&
        args.size() > 1)
        refuse(name + QStringLiteral(" with more than one argument"));
    // Jet's InStr(text, sought) compares as InStr(1, text, sought) does, without regard to case;
    // SQLite's own instr of two arguments minds the case.
    if (lower == QLatin1String("instr") && args.size() == 2 && quantifier.isEmpty())
        args.prepend(QStringLiteral("1"));
    // SQLite reserves Left, Right and IsNull, and its own Round takes a half away from zero: the
    // registered functions carry another name.
    QString called = base;
    if (lower == QLatin1String("left") || lower == QLatin1String("right") || lower == QLatin1String("isnull") ||
        lower == QLatin1String("round"))
        called = QStringLiteral("Jet") + base;
    Expr e = atom(called + QLatin1Char('(') + quantifier + args.join(QStringLiteral(", ")) + QLatin1Char(')'),
                  functionKind(lower));
    if (dollar)
        e = call(QStringLiteral("JetNotNull"), {e}, Kind::Text);
    return e;
}

Expr Parser::group() {
    expectPunct("(");
    if (startsStatement()) {
        const QString inner = statement(false);
        expectPunct(")");
        return atom(QLatin1Char('(') + inner + QLatin1Char(')'), Kind::Unknown);
    }
    Expr first = expression();
    if (atPunct(",")) { // a row value
        QStringList parts{value(first).sql};
        while (atPunct(",")) {
            take();
            parts << value(expression()).sql;
        }
        expectPunct(")");
        return atom(QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')'), Kind::Unknown);
    }
    expectPunct(")");
    first.sql = QLatin1Char('(') + first.sql + QLatin1Char(')');
    first.prec = PAtom;
    first.column.clear();
    first.ordinal = false;
    return first;
}

Expr Parser::caseExpr() {
    QString sql = take().raw;
    bool hasBase = false;
    if (!atWord("When")) {
        sql += QLatin1Char(' ') + value(expression()).sql;
        hasBase = true;
    }
    while (atWord("When")) {
        take();
        const Expr when = expression();
        sql += QStringLiteral(" WHEN ") + (hasBase ? value(when) : when).sql;
        expectWord("Then");
        sql += QStringLiteral(" THEN ") + value(expression()).sql;
    }
    if (atWord("Else")) {
        take();
        sql += QStringLiteral(" ELSE ") + value(expression()).sql;
    }
    expectWord("End");
    return atom(sql + QStringLiteral(" END"), Kind::Unknown);
}

Expr Parser::castExpr() {
    take();
    expectPunct("(");
    const Expr x = value(expression());
    expectWord("As");
    QStringList type;
    int depth = 0;
    while (!atEnd() && !(depth == 0 && atPunct(")"))) {
        depth += atPunct("(") ? 1 : atPunct(")") ? -1 : 0;
        type << take().raw;
    }
    expectPunct(")");
    return atom(QStringLiteral("CAST(") + x.sql + QStringLiteral(" AS ") + type.join(u' ') + QLatin1Char(')'),
                Kind::Unknown);
}

} // namespace lw::ado::jet
